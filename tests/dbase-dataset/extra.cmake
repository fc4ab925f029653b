# The dataset layer against the Debian peers python3-dbf and python3-dbfread.
add_executable(dataset_peer_tool ${CMAKE_CURRENT_LIST_DIR}/peer/dataset_peer_tool.cpp)
target_link_libraries(dataset_peer_tool PRIVATE dbase_dataset)
# The browse window's tests run it as a second program on the window's table.
if(TARGET test_dbase_dataset_forms)
  add_dependencies(test_dbase_dataset_forms dataset_peer_tool)
  target_compile_definitions(test_dbase_dataset_forms
                             PRIVATE VYR1_DATASET_PEER_TOOL="$<TARGET_FILE:dataset_peer_tool>")
endif()
add_test(NAME dataset_peers
         COMMAND /usr/bin/python3 ${CMAKE_CURRENT_LIST_DIR}/peer_check.py
                 $<TARGET_FILE:dataset_peer_tool> ${CMAKE_CURRENT_BINARY_DIR}/dataset_peers)

# The HTML form of the table writer (pinned byte for byte by test_dbase_dataset) parses with
# an HTML5 parser, with its alignments and its texts as text.
add_test(NAME table_writer_html_parses
         COMMAND /usr/bin/python3 ${CMAKE_CURRENT_LIST_DIR}/table_writer_check.py
                 ${PROJECT_SOURCE_DIR}/tests/report/golden/table_writer.htm)

# The dataset's tables and indexes from a deep temporary directory with a blank in it.
vyr1_deep_tmpdir_run(dbase_dataset_deep_tmpdir test_dbase_dataset
                     "FileDataSetTest.*:FileDataSetIndexTest.*")
