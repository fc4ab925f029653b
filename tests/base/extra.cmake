# The shipped help: layout of the text sources, every help number the code passes has an
# entry, and every help picture against the HP-GL peer hp2xx.
set(help_check ${here}/help_files_check.py)
set(help_sources ${PROJECT_SOURCE_DIR}/data/talvorn_hlp.txt ${PROJECT_SOURCE_DIR}/data/vyr1_hlp.txt)
foreach(source ${help_sources})
  get_filename_component(name ${source} NAME_WE)
  # Pictures are looked for where the build puts every shipped one (those made from other
  # sources too).
  add_test(NAME help_layout_${name}
           COMMAND /usr/bin/python3 ${help_check} layout ${source} ${PROJECT_BINARY_DIR}/data)
endforeach()
# A text line that starts with a multiple of 5 is refused.
add_test(NAME help_layout_refuses_number_line
         COMMAND /usr/bin/python3 ${help_check} layout ${here}/data/help/line_ends_entry.txt)
set_tests_properties(help_layout_refuses_number_line PROPERTIES WILL_FAIL TRUE)
add_test(NAME help_coverage
         COMMAND /usr/bin/python3 ${help_check} coverage ${PROJECT_SOURCE_DIR} ${help_sources})
# The same check with one entry the code uses taken away must fail.
add_test(NAME help_coverage_notices_missing_entry
         COMMAND /usr/bin/python3 ${help_check} coverage ${PROJECT_SOURCE_DIR} ${help_sources}
                 --drop 1090)
set_tests_properties(help_coverage_notices_missing_entry PROPERTIES WILL_FAIL TRUE)

add_executable(help_picture_dlist ${here}/tools/help_picture_dlist.cpp)
target_link_libraries(help_picture_dlist PRIVATE cad base)
add_executable(png_ink_compare ${here}/tools/png_ink_compare.cpp)
target_link_libraries(png_ink_compare PRIVATE Qt6::Gui)
file(GLOB shipped_pictures ${PROJECT_SOURCE_DIR}/data/plt/*.plt)
file(GLOB peer_fixtures ${here}/data/help/*.plt)
add_test(NAME help_pictures_hp2xx
         COMMAND /usr/bin/python3 ${here}/help_picture_peer.py $<TARGET_FILE:help_picture_dlist>
                 $<TARGET_FILE:dlist_png> $<TARGET_FILE:png_ink_compare>
                 ${CMAKE_CURRENT_BINARY_DIR}/help_pictures_hp2xx ${shipped_pictures} ${peer_fixtures})
set_tests_properties(help_pictures_hp2xx PROPERTIES ENVIRONMENT QT_QPA_PLATFORM=offscreen)

# libFuzzer over help pictures, seeded with the shipped ones, in the shared clang build of
# the fuzz targets.
add_test(NAME help_picture_fuzz
         COMMAND bash ${PROJECT_SOURCE_DIR}/fuzz/run_fuzz.sh ${PROJECT_SOURCE_DIR}
                 ${CMAKE_BINARY_DIR}/fuzz-work 15 fuzz_help_picture
                 ${PROJECT_SOURCE_DIR}/fuzz/help_picture_seeds.py)
set_tests_properties(help_picture_fuzz PROPERTIES TIMEOUT 900)

# The shipped picture list: every listed picture exists, every browsable picture is listed.
set(picture_list_check ${here}/help_picture_list_check.py)
set(picture_list_args ${PROJECT_SOURCE_DIR}/data/vyr1_dbh.txt ${PROJECT_SOURCE_DIR}/data/plt)
add_test(NAME help_picture_list
         COMMAND /usr/bin/python3 ${picture_list_check} ${picture_list_args})
# The same check must notice an unlisted picture and a listed one that is missing.
add_test(NAME help_picture_list_notices_unlisted
         COMMAND /usr/bin/python3 ${picture_list_check} ${picture_list_args} --drop welle)
add_test(NAME help_picture_list_notices_missing
         COMMAND /usr/bin/python3 ${picture_list_check} ${picture_list_args} --add fehlt)
set_tests_properties(help_picture_list_notices_unlisted help_picture_list_notices_missing
                     PROPERTIES WILL_FAIL TRUE)

# Screenshots of the browser (scripts/help-list-screenshots), not a test case.
add_executable(help_list_shots EXCLUDE_FROM_ALL ${here}/tools/help_list_shots.cpp)
target_link_libraries(help_list_shots PRIVATE cad_forms base_forms)

# libFuzzer over the configuration and the recent-files file, read from whatever a user's
# disk holds, in the shared clang build of the fuzz targets.
add_test(NAME config_fuzz
         COMMAND bash ${PROJECT_SOURCE_DIR}/fuzz/run_fuzz.sh ${PROJECT_SOURCE_DIR}
                 ${CMAKE_BINARY_DIR}/fuzz-work 15 fuzz_config ${PROJECT_SOURCE_DIR}/fuzz/config_seeds.py)
add_test(NAME recent_files_fuzz
         COMMAND bash ${PROJECT_SOURCE_DIR}/fuzz/run_fuzz.sh ${PROJECT_SOURCE_DIR}
                 ${CMAKE_BINARY_DIR}/fuzz-work 15 fuzz_recent_files
                 ${PROJECT_SOURCE_DIR}/fuzz/recent_files_seeds.py)
set_tests_properties(config_fuzz recent_files_fuzz PROPERTIES TIMEOUT 900)
