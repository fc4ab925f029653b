# The bounded libFuzzer runs of the suite need the fuzz targets built with clang (libFuzzer's
# coverage instrumentation), a compiler of its own and so a build of its own. It is made once,
# as a step of this build, in fuzz-work/build; the runs (fuzz/run_fuzz.sh) only run it.
find_program(VYR1_CLANGXX clang++)
if(NOT VYR1_CLANGXX)
  message(WARNING "clang++ not found: the suite's fuzz runs will fail (scripts/install-deps)")
  return()
endif()
include(ExternalProject)
# The fuzz build runs as one step of the main build, whose job count it cannot see: it gets
# its own (scripts/test passes the count it was given), else the machine's cores.
set(VYR1_FUZZ_JOBS "" CACHE STRING "Parallel jobs of the fuzz targets' build (empty: all cores)")
if(VYR1_FUZZ_JOBS MATCHES "^[1-9][0-9]*$")
  set(vyr1_cores ${VYR1_FUZZ_JOBS})
else()
  cmake_host_system_information(RESULT vyr1_cores QUERY NUMBER_OF_LOGICAL_CORES)
endif()
set(vyr1_fuzz_cache_args)
# The fuzz runs need no more debug information than the suite's build has.
list(APPEND vyr1_fuzz_cache_args "-DCMAKE_CXX_FLAGS_DEBUG:STRING=${CMAKE_CXX_FLAGS_DEBUG}")
if(CMAKE_CXX_COMPILER_LAUNCHER)
  list(APPEND vyr1_fuzz_cache_args -DCMAKE_CXX_COMPILER_LAUNCHER:STRING=${CMAKE_CXX_COMPILER_LAUNCHER})
endif()
ExternalProject_Add(vyr1_fuzz_build
  SOURCE_DIR ${PROJECT_SOURCE_DIR}
  BINARY_DIR ${CMAKE_BINARY_DIR}/fuzz-work/build
  PREFIX ${CMAKE_BINARY_DIR}/fuzz-work/ep
  CMAKE_GENERATOR Ninja
  CMAKE_ARGS -DCMAKE_CXX_COMPILER=${VYR1_CLANGXX} -DCMAKE_BUILD_TYPE=Debug
             "-DCMAKE_CXX_FLAGS=-O1 -w" -DVYR1_SANITIZE=ON -DVYR1_FUZZ=ON -DVYR1_TESTS=OFF
             -DVYR1_BENCH=OFF
  CMAKE_CACHE_ARGS ${vyr1_fuzz_cache_args}
  # Only the fuzz targets and their libraries, with the jobs given; beside the main build,
  # so it also keeps to the machine's load.
  BUILD_COMMAND ${CMAKE_COMMAND} --build <BINARY_DIR> --target fuzz_all -j ${vyr1_cores}
                -- -l ${vyr1_cores}
  BUILD_ALWAYS ON
  INSTALL_COMMAND "")

# scripts/test hands its job count to every build and run, this one included.
add_test(NAME test_script_job_count
         COMMAND /usr/bin/python3 ${CMAKE_CURRENT_SOURCE_DIR}/support/test_jobs_check.py
                 ${PROJECT_SOURCE_DIR}/scripts/test ${CMAKE_BINARY_DIR})
# A fuzz run fails when it leaves a file behind, and only then.
add_test(NAME run_fuzz_strays
         COMMAND /usr/bin/python3 ${CMAKE_CURRENT_SOURCE_DIR}/support/run_fuzz_check.py
                 ${PROJECT_SOURCE_DIR}/fuzz/run_fuzz.sh)
