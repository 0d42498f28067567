# Sanitizer builds apply to everything in the tree (library, tools, tests).
if(QEL_SANITIZE STREQUAL "asan-ubsan")
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer
                      -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
  add_compile_definitions(QEL_SANITIZER_BUILD=1)
elseif(QEL_SANITIZE STREQUAL "tsan")
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
  add_compile_definitions(QEL_SANITIZER_BUILD=1)
elseif(NOT QEL_SANITIZE STREQUAL "")
  message(FATAL_ERROR "QEL_SANITIZE must be empty, asan-ubsan or tsan")
endif()

# Fuzz builds instrument the whole library for coverage. Undefined behaviour
# stops the run like a crash, so that the fuzzer keeps the input.
if(QEL_BUILD_FUZZERS)
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer
                      -fno-sanitize-recover=all)
  add_link_options(-fsanitize=address,undefined)
endif()
