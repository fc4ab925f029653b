# libFuzzer over project files, read from whatever a user's disk holds, seeded with the
# shipped projects and malformed ones, in the shared clang build of the fuzz targets.
add_test(NAME project_file_fuzz
         COMMAND bash ${PROJECT_SOURCE_DIR}/fuzz/run_fuzz.sh ${PROJECT_SOURCE_DIR}
                 ${CMAKE_BINARY_DIR}/fuzz-work 20 fuzz_project_file
                 ${PROJECT_SOURCE_DIR}/fuzz/project_file_seeds.py)
set_tests_properties(project_file_fuzz PROPERTIES TIMEOUT 900)
