# The corpus of every fuzz target replayed as a test (FuzzCorpus.<target>): the target's input
# function, built with any compiler, run over each file of fuzz/corpus/<target>/.
include(${CMAKE_SOURCE_DIR}/fuzz/targets.cmake)
add_library(korva_fuzz_replay STATIC ${CMAKE_SOURCE_DIR}/fuzz/fuzz_support.cpp
                                     ${CMAKE_SOURCE_DIR}/fuzz/replay_main.cpp)
target_link_libraries(korva_fuzz_replay PUBLIC korva_shell korva_test_support)
foreach(target ${korva_fuzz_targets})
  add_executable(replay_${target} ${CMAKE_SOURCE_DIR}/fuzz/${target}.cpp)
  target_link_libraries(replay_${target} PRIVATE korva_fuzz_replay ${korva_fuzz_libs_${target}})
  add_test(NAME FuzzCorpus.${target}
           COMMAND replay_${target} ${CMAKE_SOURCE_DIR}/fuzz/corpus/${target})
endforeach()
