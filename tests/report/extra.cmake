# The HTML form of the synthetic report (pinned byte for byte by test_report) parses with an
# HTML5 parser and keeps its texts as text.
add_test(NAME report_html_parses
         COMMAND /usr/bin/python3 ${CMAKE_CURRENT_SOURCE_DIR}/report/html_check.py
                 ${CMAKE_CURRENT_SOURCE_DIR}/report/golden/synthetic.htm)

# The HTML forms of the result reports parse and keep their texts as text.
file(GLOB result_html ${CMAKE_CURRENT_SOURCE_DIR}/report/golden/filled_*.htm
     ${CMAKE_CURRENT_SOURCE_DIR}/report/golden/short_*.htm)
add_test(NAME result_reports_html_parse
         COMMAND /usr/bin/python3 ${CMAKE_CURRENT_SOURCE_DIR}/report/result_html_check.py
                 ${result_html})
