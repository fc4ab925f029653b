# Batch starts of the built program under a configuration: they never wait and leave only
# their output.
add_test(NAME vyr1_batch_start
         COMMAND /usr/bin/python3 ${CMAKE_CURRENT_SOURCE_DIR}/ui/batch_start_check.py
                 $<TARGET_FILE:vyr1> $<TARGET_FILE:vyr1_make_config>
                 ${PROJECT_BINARY_DIR}/data/SCHRAEG.vyr)

# The pictures of the load-capacity choices against the HP-GL peer hp2xx, as the help
# pictures are checked.
# The peer reads pictures by the help's ".plt" names: the shipped files are copied first.
set(plm_work ${CMAKE_CURRENT_BINARY_DIR}/plm_pictures_hp2xx)
add_test(NAME plm_pictures_hp2xx
         COMMAND sh -c "mkdir -p '${plm_work}' && cp '${PROJECT_BINARY_DIR}/data/TRAGBILD.PLM' '${plm_work}/TRAGBILD.plt' && cp '${PROJECT_BINARY_DIR}/data/LAGERUNG.PLM' '${plm_work}/LAGERUNG.plt' && /usr/bin/python3 '${PROJECT_SOURCE_DIR}/tests/base/help_picture_peer.py' '$<TARGET_FILE:help_picture_dlist>' '$<TARGET_FILE:dlist_png>' '$<TARGET_FILE:png_ink_compare>' '${plm_work}' '${plm_work}/TRAGBILD.plt' '${plm_work}/LAGERUNG.plt'")
set_tests_properties(plm_pictures_hp2xx PROPERTIES ENVIRONMENT QT_QPA_PLATFORM=offscreen)

# The load-capacity input draws the shipped pictures.
add_dependencies(test_ui vyr1_data)
target_compile_definitions(test_ui PRIVATE VYR1_DATA_BUILD_DIR="${PROJECT_BINARY_DIR}/data")

# Batch runs write their output without loading the window toolkit.
add_test(NAME vyr1_batch_no_toolkit
         COMMAND /usr/bin/python3 ${CMAKE_CURRENT_SOURCE_DIR}/ui/batch_toolkit_check.py
                 $<TARGET_FILE:vyr1> ${PROJECT_BINARY_DIR}/data/SCHRAEG.vyr)

# The menu's material database and the start in a deep directory use the shipped data.
add_dependencies(test_ui_forms vyr1_data)
target_compile_definitions(test_ui_forms PRIVATE VYR1_DATA_BUILD_DIR="${PROJECT_BINARY_DIR}/data")

# Damaged and impossible project files through the batch report of the built program.
add_test(NAME vyr1_batch_inputs
         COMMAND /usr/bin/python3 ${CMAKE_CURRENT_SOURCE_DIR}/ui/batch_inputs_check.py
                 $<TARGET_FILE:vyr1> ${PROJECT_BINARY_DIR}/data/SCHRAEG.vyr)

# Every form over the main window on a 1024x768 screen of the headless platform: its place
# and whole captions and values.
add_executable(test_ui_form_layout ${CMAKE_CURRENT_SOURCE_DIR}/ui/layout/form_layout_test.cpp)
target_link_libraries(test_ui_form_layout PRIVATE ui_forms test_support Qt6::Test GTest::gtest
                      GTest::gmock)
target_compile_definitions(test_ui_form_layout PRIVATE VYR1_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
                           VYR1_TEST_DIR="${CMAKE_CURRENT_SOURCE_DIR}/ui")
target_compile_definitions(test_ui_form_layout PRIVATE VYR1_DATA_BUILD_DIR="${PROJECT_BINARY_DIR}/data")
add_dependencies(test_ui_form_layout vyr1_data)
vyr1_gtest_runs(test_ui_form_layout)

# Every shipped example with one impossible value through the batch report.
add_test(NAME vyr1_batch_impossible_values
         COMMAND /usr/bin/python3 ${CMAKE_CURRENT_SOURCE_DIR}/ui/batch_impossible_values_check.py
                 $<TARGET_FILE:vyr1> ${PROJECT_BINARY_DIR}/data/SCHRAEG.vyr
                 ${PROJECT_BINARY_DIR}/data/GERADE.vyr ${PROJECT_BINARY_DIR}/data/INNEN.vyr)

# A start with a login on a real X server under a window manager: the main window's whole
# frame, title bar included, lies on the screen and the login is centred on it.
add_executable(main_window_frame_check ${CMAKE_CURRENT_SOURCE_DIR}/ui/wm/main_window_frame_check.cpp)
target_link_libraries(main_window_frame_check PRIVATE ui_forms base_forms cad_forms calc_forms
                      dbase_forms dbase_dataset_forms tables_forms report_forms Qt6::Widgets Qt6::PrintSupport)
target_include_directories(main_window_frame_check PRIVATE ${PROJECT_SOURCE_DIR})
add_dependencies(main_window_frame_check vyr1_data)
add_test(NAME main_window_frame_under_wm
         COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/ui/wm/under_wm.sh
                 $<TARGET_FILE:main_window_frame_check> ${PROJECT_BINARY_DIR}/data/vyr1.cfg)

# Starts on machines that refuse something (FIFOs at the outputs, no file locks, no
# display, a file size limit): a German reason and an exit status, never a hang.
add_test(NAME vyr1_batch_limits
         COMMAND /usr/bin/python3 ${CMAKE_CURRENT_SOURCE_DIR}/ui/batch_limits_check.py
                 $<TARGET_FILE:vyr1> ${PROJECT_BINARY_DIR}/data/SCHRAEG.vyr
                 $<TARGET_FILE:refuse_locks>)

# The program's application object ends the engine's halt for every event; it must be the
# process's one application, so it has a test program of its own, which also runs the window
# program through a halt at each kind of entry point.
add_executable(test_ui_program_application
               ${CMAKE_CURRENT_SOURCE_DIR}/ui/program/program_application_test.cpp
               ${CMAKE_CURRENT_SOURCE_DIR}/ui/program/halt_project_test.cpp)
target_link_libraries(test_ui_program_application PRIVATE ui_forms test_support GTest::gtest)
vyr1_gtest_runs(test_ui_program_application SHARDS 1)

# The choices about the contact-pattern and bearing pictures stand beside the pictures, on a
# 4:3 and a 16:9 screen of the headless platform.
add_executable(test_ui_choice_beside_pictures
               ${CMAKE_CURRENT_SOURCE_DIR}/ui/layout/choice_beside_pictures_test.cpp)
target_link_libraries(test_ui_choice_beside_pictures PRIVATE ui_forms test_support Qt6::Test
                      GTest::gtest)
target_compile_definitions(test_ui_choice_beside_pictures PRIVATE
                           VYR1_DATA_BUILD_DIR="${PROJECT_BINARY_DIR}/data")
add_dependencies(test_ui_choice_beside_pictures vyr1_data)
foreach(screen 1024x768 1920x1080)
  add_test(NAME test_ui_choice_beside_pictures.${screen} COMMAND test_ui_choice_beside_pictures)
  set_tests_properties(test_ui_choice_beside_pictures.${screen} PROPERTIES ENVIRONMENT
                       "VYR1_TEST_SCREEN=${CMAKE_CURRENT_SOURCE_DIR}/ui/layout/screen_${screen}.json")
endforeach()

# Every shipped example with one value outside its range through the batch report, and an
# example of an older layout whose report names what was completed.
add_test(NAME vyr1_batch_input_ranges
         COMMAND /usr/bin/python3 ${CMAKE_CURRENT_SOURCE_DIR}/ui/batch_input_ranges_check.py
                 $<TARGET_FILE:vyr1> ${PROJECT_BINARY_DIR}/data/SCHRAEG.vyr
                 ${PROJECT_BINARY_DIR}/data/GERADE.vyr ${PROJECT_BINARY_DIR}/data/INNEN.vyr)
