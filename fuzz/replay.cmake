# The replay test, part of the normal test run: every committed input under
# fuzz/corpus/<target>/ is fed once through fuzz/<target>_fuzz.cpp. Each target defines the
# same entry point, so each gets an executable of its own, built with the normal compiler
# and fuzz/replay_main.cpp in place of libFuzzer (under the sanitizer build, with the
# sanitizers). Each input has a time limit far above what the slowest takes (a tenth of a
# second under the sanitizers, a hundredth without), so that only a stall fails the test.
if(KALEIDON_SANITIZE)
  set(replay_seconds 5)
else()
  set(replay_seconds 2)
endif()
file(GLOB fuzz_corpus_folders LIST_DIRECTORIES true CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/fuzz/corpus/*)
foreach(folder ${fuzz_corpus_folders})
  if(NOT IS_DIRECTORY ${folder})
    continue()
  endif()
  get_filename_component(target ${folder} NAME)
  set(source ${CMAKE_SOURCE_DIR}/fuzz/${target}_fuzz.cpp)
  if(NOT EXISTS ${source})
    message(FATAL_ERROR "fuzz/corpus/${target} has no target fuzz/${target}_fuzz.cpp")
  endif()
  add_executable(${target}_replay ${source} ${CMAKE_SOURCE_DIR}/fuzz/replay_main.cpp)
  target_link_libraries(${target}_replay PRIVATE kaleidon_program)
  add_test(NAME fuzz_replay_${target} COMMAND ${target}_replay --seconds=${replay_seconds} ${folder})
  set_tests_properties(fuzz_replay_${target} PROPERTIES ENVIRONMENT "KALEIDON_DISPLAY=headless")
endforeach()
