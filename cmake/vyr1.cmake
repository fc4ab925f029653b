# One static library per folder: the core (*.cpp beside the CMakeLists, no Qt) and,
# when the folder has a forms/ sub-folder, a Qt target <name>_forms for its windows.
#
#   vyr1_library(<name> [DEPS core libs...] [FORMS_DEPS libs...])
function(vyr1_library name)
  cmake_parse_arguments(A "" "" "DEPS;FORMS_DEPS" ${ARGN})
  file(GLOB core_srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_library(${name} STATIC ${core_srcs})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${A_DEPS})

  file(GLOB form_srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/forms/*.cpp
       ${CMAKE_CURRENT_SOURCE_DIR}/forms/*.h)
  if(form_srcs)
    add_library(${name}_forms STATIC ${form_srcs})
    set_target_properties(${name}_forms PROPERTIES AUTOMOC ON)
    if(VYR1_QUICK_TEST_BUILD)
      target_compile_options(${name}_forms PRIVATE -O0)
    endif()
    target_include_directories(${name}_forms PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name}_forms PUBLIC ${name} ${A_FORMS_DEPS}
                          Qt6::Widgets Qt6::PrintSupport)
  endif()
endfunction()
