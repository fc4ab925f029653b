# Interoperability with the Debian peers python3-dbf and python3-dbfread.
add_executable(dbase_peer_tool ${CMAKE_CURRENT_LIST_DIR}/peer/dbase_peer_tool.cpp)
target_link_libraries(dbase_peer_tool PRIVATE dbase)
add_test(NAME dbase_peers
         COMMAND /usr/bin/python3 ${CMAKE_CURRENT_LIST_DIR}/peer_check.py
                 $<TARGET_FILE:dbase_peer_tool> ${CMAKE_CURRENT_BINARY_DIR}/dbase_peers)
add_test(NAME dbase_peer_locks
         COMMAND /usr/bin/python3 ${CMAKE_CURRENT_LIST_DIR}/peer_locks.py
                 $<TARGET_FILE:dbase_peer_tool> ${CMAKE_CURRENT_BINARY_DIR}/dbase_peer_locks)
add_test(NAME dbase_peer_appends
         COMMAND /usr/bin/python3 ${CMAKE_CURRENT_LIST_DIR}/peer_appends.py
                 $<TARGET_FILE:dbase_peer_tool> ${CMAKE_CURRENT_BINARY_DIR}/dbase_peer_appends 3 5000)
