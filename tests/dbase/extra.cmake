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

# libFuzzer over opening and reading a table, in the shared clang build of the fuzz targets,
# run for a bounded time on a seed corpus under the sanitizers.
add_test(NAME dbf_open_fuzz
         COMMAND bash ${PROJECT_SOURCE_DIR}/fuzz/run_fuzz.sh ${PROJECT_SOURCE_DIR}
                 ${CMAKE_BINARY_DIR}/fuzz-work 20)
set_tests_properties(dbf_open_fuzz PROPERTIES TIMEOUT 900)
# libFuzzer over the marker of a half-done pack: whatever it names, only the pack's own
# files are touched.
add_test(NAME pack_marker_fuzz
         COMMAND bash ${PROJECT_SOURCE_DIR}/fuzz/run_fuzz.sh ${PROJECT_SOURCE_DIR}
                 ${CMAKE_BINARY_DIR}/fuzz-work 20 fuzz_pack_marker ${PROJECT_SOURCE_DIR}/fuzz/pack_marker_seeds.py)
set_tests_properties(pack_marker_fuzz PROPERTIES TIMEOUT 900)
# The shipped tables, as another program reads them.
add_test(NAME shipped_tables
         COMMAND /usr/bin/python3 ${CMAKE_CURRENT_LIST_DIR}/shipped_tables_check.py
                 ${PROJECT_BINARY_DIR}/data)
# A source the table tool cannot take whole leaves no table.
add_test(NAME make_dbf_refuses
         COMMAND sh -c "rm -f bad.dbf; ! $<TARGET_FILE:vyr1_make_dbf> ${CMAKE_CURRENT_LIST_DIR}/data/make_dbf_bad.csv bad.dbf && test ! -e bad.dbf"
         WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})

# Copies between tables from a deep temporary directory with a blank in it.
vyr1_deep_tmpdir_run(dbase_deep_tmpdir test_dbase "TransferTest.*:SearchTest.*")
