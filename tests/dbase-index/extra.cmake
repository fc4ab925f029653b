# libFuzzer over compiling expression texts against fixed tables, in the shared clang build
# of the fuzz targets (one at a time: they share that build).
add_test(NAME expr_fuzz
         COMMAND bash ${PROJECT_SOURCE_DIR}/fuzz/run_fuzz.sh ${PROJECT_SOURCE_DIR}
                 ${CMAKE_BINARY_DIR}/fuzz-work 20 fuzz_expr ${PROJECT_SOURCE_DIR}/fuzz/expr_seeds.txt)
set_tests_properties(expr_fuzz PROPERTIES TIMEOUT 900 RESOURCE_LOCK vyr1_fuzz_build)
