# libFuzzer over compiling expression texts against fixed tables, in the shared clang build
# of the fuzz targets.
add_test(NAME expr_fuzz
         COMMAND bash ${PROJECT_SOURCE_DIR}/fuzz/run_fuzz.sh ${PROJECT_SOURCE_DIR}
                 ${CMAKE_BINARY_DIR}/fuzz-work 20 fuzz_expr ${PROJECT_SOURCE_DIR}/fuzz/expr_seeds.txt)
set_tests_properties(expr_fuzz PROPERTIES TIMEOUT 900)

# Index files read back by an independent walker of the NDX layout (Python, with the table
# read by python3-dbfread) and listed by Perl's XBase::Index.
add_executable(ndx_peer_tool ${CMAKE_CURRENT_LIST_DIR}/peer/ndx_peer_tool.cpp)
target_link_libraries(ndx_peer_tool PRIVATE dbase_index)
add_test(NAME ndx_format_check
         COMMAND /usr/bin/python3 ${CMAKE_CURRENT_LIST_DIR}/ndx_check.py
                 $<TARGET_FILE:ndx_peer_tool> ${CMAKE_CURRENT_BINARY_DIR}/ndx_format_check
                 ${CMAKE_CURRENT_LIST_DIR}/peer/ndx_walk.pl)

# libFuzzer over checking index files of arbitrary bytes, in the shared clang build.
add_test(NAME ndx_verify_fuzz
         COMMAND bash ${PROJECT_SOURCE_DIR}/fuzz/run_fuzz.sh ${PROJECT_SOURCE_DIR}
                 ${CMAKE_BINARY_DIR}/fuzz-work 20 fuzz_ndx_verify ${PROJECT_SOURCE_DIR}/fuzz/make_ndx_seeds.py)
set_tests_properties(ndx_verify_fuzz PROPERTIES TIMEOUT 900)

# Memo files read and written by python3-dbfread and python3-dbf.
add_executable(memo_peer_tool ${CMAKE_CURRENT_LIST_DIR}/peer/memo_peer_tool.cpp)
target_link_libraries(memo_peer_tool PRIVATE dbase_index)
add_test(NAME memo_peers
         COMMAND /usr/bin/python3 ${CMAKE_CURRENT_LIST_DIR}/memo_peers.py
                 $<TARGET_FILE:memo_peer_tool> ${CMAKE_CURRENT_BINARY_DIR}/memo_peers)

# libFuzzer over memo files of arbitrary bytes beside tables of each memo kind, in the
# shared clang build.
add_test(NAME memo_fuzz
         COMMAND bash ${PROJECT_SOURCE_DIR}/fuzz/run_fuzz.sh ${PROJECT_SOURCE_DIR}
                 ${CMAKE_BINARY_DIR}/fuzz-work 20 fuzz_memo ${PROJECT_SOURCE_DIR}/fuzz/memo_seeds.py)
set_tests_properties(memo_fuzz PROPERTIES TIMEOUT 900)

# libFuzzer over semaphore files of arbitrary bytes beside a shared table, in the shared clang
# build.
add_test(NAME semaphore_fuzz
         COMMAND bash ${PROJECT_SOURCE_DIR}/fuzz/run_fuzz.sh ${PROJECT_SOURCE_DIR}
                 ${CMAKE_BINARY_DIR}/fuzz-work 20 fuzz_semaphore ${PROJECT_SOURCE_DIR}/fuzz/semaphore_seeds.txt)
set_tests_properties(semaphore_fuzz PROPERTIES TIMEOUT 900)

# Index builds from a deep temporary directory with a blank in it.
vyr1_deep_tmpdir_run(dbase_index_deep_tmpdir test_dbase_index "NdxMakeTest.*")
