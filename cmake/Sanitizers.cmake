# Sanitizer and fuzzing builds (clang only): the whole tree under address and undefined-behaviour
# sanitizers, and with ZORVANTA_FUZZ every library instrumented for coverage so that the fuzz
# targets in fuzz/ can link libFuzzer's driver.
option(ZORVANTA_SANITIZE "Build everything with -fsanitize=address,undefined" OFF)
option(ZORVANTA_FUZZ "Build the libFuzzer targets in fuzz/ (needs clang and ZORVANTA_SANITIZE)" OFF)

if(ZORVANTA_SANITIZE)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "ZORVANTA_SANITIZE needs clang (the asan preset sets it)")
  endif()
  # -O1 keeps the suite's run time reasonable; frame pointers keep the reports' stacks whole.
  add_compile_options(-O1 -fno-omit-frame-pointer
                      -fsanitize=address,undefined -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

if(ZORVANTA_FUZZ)
  if(NOT ZORVANTA_SANITIZE)
    message(FATAL_ERROR "ZORVANTA_FUZZ needs ZORVANTA_SANITIZE")
  endif()
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()
