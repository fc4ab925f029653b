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
set_tests_properties(display_list_fuzz PROPERTIES TIMEOUT 900)

# Screenshot program of scripts/graphics-screenshots (needs an X server; not a test).
add_executable(graph_shots EXCLUDE_FROM_ALL ${here}/tools/graph_shots.cpp)
target_link_libraries(graph_shots PRIVATE cad_forms)

# The sample drawing through the CAD output library, read by real peers: ezdxf for the DXF
# files (strict read, audit without findings, entities, layers, texts, decimals), our own
# checker for the tab-separated text (compared with a DXF of the same drawing).
add_executable(cad_sample ${here}/tools/cad_sample.cpp)
target_link_libraries(cad_sample PRIVATE cad)
# name | layer-table kind | monochrome | decimal mark | "Dezimalstellen" | decimals | text mode
set(dxf_cases
    "k0_comma_dez5_d3|0|0|2|5|3|1"
    "k2_mono_comma_dez5_d3|2|1|2|5|3|2"
    "k0_mono|0|1|1|3|6|2"
    "k2_colour|2|0|1|3|6|1")
foreach(case ${dxf_cases})
  string(REPLACE "|" ";" f ${case})
  list(GET f 0 name)
  list(GET f 1 kind)
  list(GET f 2 mono)
  list(GET f 3 mark)
  list(GET f 4 dez)
  list(GET f 5 dec)
  list(GET f 6 mode)
  add_test(NAME cad_dxf_ezdxf_${name}
           COMMAND sh -c "$<TARGET_FILE:cad_sample> dxf sample_${name} kind=${kind} mono=${mono} mark=${mark} dez=${dez} decimals=${dec} textmode=${mode} && /usr/bin/python3 ${here}/dxf_check.py sample_${name}.dxf ${kind} ${mono} ${dec} ${mode} && /usr/bin/python3 -m ezdxf audit sample_${name}.dxf | tee audit_${name}.log && grep -q '^No errors found' audit_${name}.log"
           WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
endforeach()
# name | decimal mark (1 '.', 2 ',') | the mark | decimals
set(txt_cases "dot|1|.|6" "comma|2|,|3" "comma_d0|2|,|0")
foreach(case ${txt_cases})
  string(REPLACE "|" ";" f ${case})
  list(GET f 0 name)
  list(GET f 1 mark)
  list(GET f 2 sign)
  list(GET f 3 dec)
  add_test(NAME cad_txt_check_${name}
           COMMAND sh -c "$<TARGET_FILE:cad_sample> txt sample_t_${name} mark=${mark} decimals=${dec} && $<TARGET_FILE:cad_sample> dxf sample_t_${name} polylines=0 decimals=${dec} && /usr/bin/python3 ${here}/txt_check.py sample_t_${name}.txt '${sign}' ${dec} sample_t_${name}.dxf"
           WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
endforeach()

# The IGES sample (every entity, a subfigure of 13 members inserted at 0 and 30 degrees, a
# long output path cut across Global records) read by the OpenCASCADE reader and checked
# for its record structure; written from a working directory nobody may write to.
find_path(OCCT_INCLUDE_DIR IGESControl_Reader.hxx PATH_SUFFIXES opencascade)
add_executable(iges_occt_check ${here}/tools/iges_occt_check.cpp)
target_include_directories(iges_occt_check PRIVATE ${OCCT_INCLUDE_DIR})
target_link_libraries(iges_occt_check PRIVATE TKIGES TKXSBase TKBRep TKTopAlgo TKGeomBase TKG3d
                      TKG2d TKMath TKernel)
set(iges_dir ${CMAKE_CURRENT_BINARY_DIR}/iges_sample_dir_with_a_rather_long_name_to_make_the_output_path_run_past_seventy_two_columns_of_the_global_section)
add_test(NAME cad_iges_occt_and_structure
         COMMAND sh -c "mkdir -p ${iges_dir} locked && chmod 555 locked && cd locked && $<TARGET_FILE:cad_sample> igs ${iges_dir}/sample teeth=1 mark=2 && ! ls *.$$$ 2>/dev/null && $<TARGET_FILE:iges_occt_check> ${iges_dir}/sample.igs 60 5 5 270 200 && /usr/bin/python3 ${here}/iges_check.py ${iges_dir}/sample.igs 13"
         WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})

# The OpenCASCADE check counts entities the reader cannot transfer: the sample with its first
# line made one of length zero fails it.
add_test(NAME cad_iges_occt_counts_failed_entities
         COMMAND sh -c "$<TARGET_FILE:cad_sample> igs zero_line teeth=1 && sed -i '0,/^110,[^;]*;/s//110,0.000,0.000,0.0,0.000,0.000,0.0;/' zero_line.igs && grep -q '^110,0.000,0.000,0.0,0.000,0.000,0.0;  ' zero_line.igs && ! $<TARGET_FILE:iges_occt_check> zero_line.igs 60 5 5 270 200 2>err.log && grep -q 'type 110) failed' err.log"
         WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})

# Logo block files are foreign DXF group files: a bounded fuzz run of reading and drawing one.
add_test(NAME logo_block_fuzz
         COMMAND bash ${PROJECT_SOURCE_DIR}/fuzz/run_fuzz.sh ${PROJECT_SOURCE_DIR}
                 ${CMAKE_BINARY_DIR}/fuzz-work 15 fuzz_logo_block
                 ${PROJECT_SOURCE_DIR}/fuzz/logo_block_seeds.py)
set_tests_properties(logo_block_fuzz PROPERTIES TIMEOUT 900)

# Display lists of the diagrams for scripts/diagram-screenshots (not a test).
add_executable(diagram_shots EXCLUDE_FROM_ALL ${here}/tools/diagram_shots.cpp)
target_link_libraries(diagram_shots PRIVATE cad)

# Every tooth-form drawing of the shipped example pairs through the batch export, read by
# the peers (ezdxf, OpenCASCADE, the IGES and text checkers) and checked by numbers.
# project | normal module | gear 2
set(drawing_projects "SCHRAEG|4|external" "GERADE|3|external" "INNEN|2.5|internal")
foreach(case ${drawing_projects})
  string(REPLACE "|" ";" f ${case})
  list(GET f 0 name)
  list(GET f 1 mn)
  list(GET f 2 kind)
  add_test(NAME tooth_form_drawings_${name}
           COMMAND /usr/bin/python3 ${here}/drawing_matrix.py $<TARGET_FILE:vyr1>
                   $<TARGET_FILE:iges_occt_check> ${PROJECT_BINARY_DIR}/data/${name}.vyr ${mn} ${kind})
  set_tests_properties(tooth_form_drawings_${name} PROPERTIES TIMEOUT 900)
endforeach()

# The drawing export's switch, its refusals and the plotting program, started as a user
# does, without a display and with one. The fatal project comes from the report's fixture.
add_test(NAME tooth_form_drawing_batch
         COMMAND /usr/bin/python3 ${here}/drawing_batch.py $<TARGET_FILE:vyr1>
                 $<TARGET_FILE:vyr1_make_config> ${PROJECT_BINARY_DIR}/data/SCHRAEG.vyr
                 ${CMAKE_CURRENT_BINARY_DIR}/batch-projects/fatal.vyr)
set_tests_properties(tooth_form_drawing_batch PROPERTIES FIXTURES_REQUIRED batch_projects)

# Display lists of the tooth-form pictures for scripts/tooth-form-screenshots (not a test).
add_executable(tooth_form_shots EXCLUDE_FROM_ALL ${here}/tools/tooth_form_shots.cpp)
target_link_libraries(tooth_form_shots PRIVATE cad)

# Display lists of every screen drawing of a project, for comparing two builds' pictures
# with dlist_png and png_compare (not a test).
add_executable(drawing_lists EXCLUDE_FROM_ALL ${here}/tools/drawing_lists.cpp)
target_link_libraries(drawing_lists PRIVATE cad)

# The service-life and safety diagrams of the example pairs through the batch export, read
# by the peers (ezdxf, OpenCASCADE, the text checker); a fatal project writes nothing.
foreach(name SCHRAEG GERADE INNEN)
  add_test(NAME life_diagrams_${name}
           COMMAND /usr/bin/python3 ${here}/life_diagram_peers.py $<TARGET_FILE:vyr1>
                   $<TARGET_FILE:iges_occt_check> ${PROJECT_BINARY_DIR}/data/${name}.vyr
                   ${CMAKE_CURRENT_BINARY_DIR}/batch-projects/fatal.vyr)
  set_tests_properties(life_diagrams_${name} PROPERTIES TIMEOUT 900
                       FIXTURES_REQUIRED batch_projects)
endforeach()

# Every manufacturing drawing (/CADi:1..16) of the shipped example pairs, read by the peers.
foreach(name SCHRAEG GERADE INNEN)
  add_test(NAME mfg_drawings_${name}
           COMMAND /usr/bin/python3 ${here}/mfg_matrix.py $<TARGET_FILE:vyr1>
                   $<TARGET_FILE:iges_occt_check> ${PROJECT_BINARY_DIR}/data/${name}.vyr)
  set_tests_properties(mfg_drawings_${name} PROPERTIES TIMEOUT 900)
endforeach()

# The manufacturing drawing's tables hold the "/I" report's numbers (also with a machining
# allowance), and the sheet's title block reads back with its umlauts and its frame on the
# configured name of layer 5.
foreach(name SCHRAEG GERADE INNEN)
  add_test(NAME mfg_peers_${name}
           COMMAND /usr/bin/python3 ${here}/mfg_peers.py $<TARGET_FILE:vyr1>
                   $<TARGET_FILE:vyr1_make_config> ${PROJECT_BINARY_DIR}/data/${name}.vyr
                   ${CMAKE_CURRENT_BINARY_DIR}/batch-projects/fatal.vyr)
  set_tests_properties(mfg_peers_${name} PROPERTIES TIMEOUT 600 FIXTURES_REQUIRED batch_projects)
endforeach()
add_test(NAME mfg_peers_GERADE_premachined
         COMMAND /usr/bin/python3 ${here}/mfg_peers.py $<TARGET_FILE:vyr1>
                 $<TARGET_FILE:vyr1_make_config> ${PROJECT_BINARY_DIR}/data/GERADE.vyr
                 ${CMAKE_CURRENT_BINARY_DIR}/batch-projects/fatal.vyr premachined)
set_tests_properties(mfg_peers_GERADE_premachined PROPERTIES TIMEOUT 600)

# Display lists of the manufacturing drawing for scripts/mfg-drawing-screenshots (not a test).
add_executable(mfg_drawing_shots EXCLUDE_FROM_ALL ${here}/tools/mfg_drawing_shots.cpp)
target_link_libraries(mfg_drawing_shots PRIVATE cad)
