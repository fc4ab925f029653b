# The display-list PNG tool renders a fixture with every record kind; the picture must
# match the reference (checked by eye once) outside the text.
add_executable(png_compare ${here}/tools/png_compare.cpp)
target_link_libraries(png_compare PRIVATE Qt6::Gui)
add_test(NAME dlist_png_every_record
         COMMAND sh -c "$<TARGET_FILE:dlist_png> ${here}/data/every_record.txt every_record.png && $<TARGET_FILE:png_compare> every_record.png ${here}/data/every_record.png 10,320,260,80"
         WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
set_tests_properties(dlist_png_every_record PROPERTIES ENVIRONMENT QT_QPA_PLATFORM=offscreen)
add_test(NAME dlist_png_unreadable_list
         COMMAND $<TARGET_FILE:dlist_png> ${here}/data/no_such_list.txt none.png
         WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
set_tests_properties(dlist_png_unreadable_list PROPERTIES WILL_FAIL TRUE
                     ENVIRONMENT QT_QPA_PLATFORM=offscreen)
