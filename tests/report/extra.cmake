# The HTML form of the synthetic report (pinned byte for byte by test_report) parses with an
# HTML5 parser and keeps its texts as text.
add_test(NAME report_html_parses
         COMMAND /usr/bin/python3 ${CMAKE_CURRENT_SOURCE_DIR}/report/html_check.py
                 ${CMAKE_CURRENT_SOURCE_DIR}/report/golden/synthetic.htm)
