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

# Display-list files are read by the PNG tool: a bounded fuzz run of the replay.
add_test(NAME display_list_fuzz
         COMMAND bash ${PROJECT_SOURCE_DIR}/fuzz/run_fuzz.sh ${PROJECT_SOURCE_DIR}
                 ${CMAKE_BINARY_DIR}/fuzz-work 15 fuzz_display_list
                 ${PROJECT_SOURCE_DIR}/fuzz/display_list_seeds.txt)
set_tests_properties(display_list_fuzz PROPERTIES TIMEOUT 900 RESOURCE_LOCK vyr1_fuzz_build)

# Screenshot program of scripts/graphics-screenshots (needs an X server; not a test).
add_executable(graph_shots EXCLUDE_FROM_ALL ${here}/tools/graph_shots.cpp)
target_link_libraries(graph_shots PRIVATE cad_forms)
