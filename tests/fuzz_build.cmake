# The bounded libFuzzer runs of the suite need the fuzz targets built with clang (libFuzzer's
# coverage instrumentation), a compiler of its own and so a build of its own. It is made once,
# as a step of this build, in fuzz-work/build; the runs (fuzz/run_fuzz.sh) only run it.
find_program(VYR1_CLANGXX clang++)
if(NOT VYR1_CLANGXX)
  message(WARNING "clang++ not found: the suite's fuzz runs will fail (scripts/install-deps)")
  return()
endif()
include(ExternalProject)
cmake_host_system_information(RESULT vyr1_cores QUERY NUMBER_OF_LOGICAL_CORES)
set(vyr1_fuzz_cache_args)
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
  # Only the fuzz targets and their libraries; beside the main build, so it keeps to the
  # machine's load.
  BUILD_COMMAND ${CMAKE_COMMAND} --build <BINARY_DIR> --target fuzz_all -j ${vyr1_cores}
                -- -l ${vyr1_cores}
  BUILD_ALWAYS ON
  INSTALL_COMMAND "")
