# The HTML form of the synthetic report (pinned byte for byte by test_report) parses with an
# HTML5 parser and keeps its texts as text.
add_test(NAME report_html_parses
         COMMAND /usr/bin/python3 ${CMAKE_CURRENT_SOURCE_DIR}/report/html_check.py
                 ${CMAKE_CURRENT_SOURCE_DIR}/report/golden/synthetic.htm)

# The batch run of the built program: usage text, the "/I" report and its exit codes, with
# and without a display, on project files a helper writes first.
add_executable(write_batch_projects ${CMAKE_CURRENT_SOURCE_DIR}/report/tools/write_batch_projects.cpp)
target_link_libraries(write_batch_projects PRIVATE calc base)
set(batch_dir ${CMAKE_CURRENT_BINARY_DIR}/batch-projects)
add_test(NAME vyr1_batch_projects COMMAND write_batch_projects ${batch_dir})
set_tests_properties(vyr1_batch_projects PROPERTIES FIXTURES_SETUP batch_projects)
add_test(NAME vyr1_batch_run
         COMMAND /usr/bin/python3 ${CMAKE_CURRENT_SOURCE_DIR}/report/batch_check.py
                 $<TARGET_FILE:vyr1> ${batch_dir}/beispiel.vyr ${batch_dir}/fatal.vyr)
set_tests_properties(vyr1_batch_run PROPERTIES FIXTURES_REQUIRED batch_projects)

# The HTML forms of the result reports parse and keep their texts as text.
file(GLOB result_html ${CMAKE_CURRENT_SOURCE_DIR}/report/golden/filled_*.htm
     ${CMAKE_CURRENT_SOURCE_DIR}/report/golden/short_*.htm
     ${CMAKE_CURRENT_SOURCE_DIR}/report/golden/calculated_*.htm)
add_test(NAME result_reports_html_parse
         COMMAND /usr/bin/python3 ${CMAKE_CURRENT_SOURCE_DIR}/report/result_html_check.py
                 ${result_html})

# The key values of the pinned example reports against independent evaluations.
foreach(pair default internal)
  add_test(NAME example_report_values_${pair}
           COMMAND /usr/bin/python3 ${CMAKE_CURRENT_SOURCE_DIR}/report/pair_values.py ${pair}
                   ${CMAKE_CURRENT_SOURCE_DIR}/report/golden/example_${pair}.tab)
endforeach()

# Batch reports started at the same time in one directory: each keeps to its own project,
# leaves nothing of its own behind and never follows a link planted under a scratch name.
add_test(NAME vyr1_batch_concurrent
         COMMAND /usr/bin/python3 ${CMAKE_CURRENT_SOURCE_DIR}/report/batch_concurrent.py
                 $<TARGET_FILE:vyr1> ${PROJECT_BINARY_DIR}/data/SCHRAEG.vyr
                 ${PROJECT_BINARY_DIR}/data/GERADE.vyr ${PROJECT_BINARY_DIR}/data/INNEN.vyr
                 ${batch_dir}/beispiel.vyr)
set_tests_properties(vyr1_batch_concurrent PROPERTIES FIXTURES_REQUIRED batch_projects PROCESSORS 3)
