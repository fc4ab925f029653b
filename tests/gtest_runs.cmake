# A GoogleTest binary runs whole under CTest, in a few shards that CTest runs side by side,
# instead of one process per case: starting a sanitized process costs more than most cases.
# Cases that need a process of their own (they change what the process keeps: the working
# directory, signal dispositions, module state no test resets) are listed and run alone.
#
#   vyr1_gtest_runs(<target> [SHARDS n] [OWN_PROCESS Suite.Case ...])
#
# A failing shard prints GoogleTest's list of the failed cases; `<target> --gtest_filter=...`
# runs one of them by hand.
set(VYR1_TEST_SHARDS 3 CACHE STRING "CTest runs each GoogleTest binary in this many shards")

function(vyr1_gtest_runs target)
  cmake_parse_arguments(A "" "SHARDS" "OWN_PROCESS" ${ARGN})
  if(NOT A_SHARDS)
    set(A_SHARDS ${VYR1_TEST_SHARDS})
  endif()
  set(exclude "")
  foreach(name IN LISTS A_OWN_PROCESS)
    add_test(NAME ${target}.${name} COMMAND ${target} --gtest_filter=${name}
             WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
    # A listed name that matches no case (renamed, mistyped) fails instead of passing empty.
    set_tests_properties(${target}.${name} PROPERTIES
                         FAIL_REGULAR_EXPRESSION "\\] 0 tests from 0 test suites ran")
    string(APPEND exclude ":${name}")
  endforeach()
  set(filter "*")
  if(exclude)
    string(SUBSTRING "${exclude}" 1 -1 exclude)
    set(filter "*-${exclude}")
  endif()
  math(EXPR last "${A_SHARDS} - 1")
  foreach(i RANGE ${last})
    add_test(NAME ${target}.shard${i} COMMAND ${target} --gtest_filter=${filter}
             WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
    set_tests_properties(${target}.shard${i} PROPERTIES
                         ENVIRONMENT "GTEST_TOTAL_SHARDS=${A_SHARDS};GTEST_SHARD_INDEX=${i}"
                         TIMEOUT 1500)
  endforeach()
endfunction()

# Runs cases of <target> with TMPDIR over 200 characters deep and with a blank in it, so the
# suite shows that names made under the temporary directory reach the program whole.
#
#   vyr1_deep_tmpdir_run(<name> <target> <gtest filter>)
function(vyr1_deep_tmpdir_run name target filter)
  set(deep "${CMAKE_CURRENT_BINARY_DIR}/deep tmpdir/${name}")
  foreach(c d e f g)
    string(REPEAT ${c} 50 level)
    string(APPEND deep "/${level}")
  endforeach()
  add_test(NAME ${name}
           COMMAND sh -c "mkdir -p \"$1\" && TMPDIR=\"$1\" exec \"$2\" --gtest_filter=\"$3\""
                   sh ${deep} $<TARGET_FILE:${target}> ${filter})
  set_tests_properties(${name} PROPERTIES
                       FAIL_REGULAR_EXPRESSION "\\] 0 tests from 0 test suites ran")
endfunction()
