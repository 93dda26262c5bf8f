# Compile flags shared by every target of both builds.
set(CMAKE_CXX_STANDARD 17)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)
set(CMAKE_POSITION_INDEPENDENT_CODE ON)
if(NOT CMAKE_BUILD_TYPE)
  set(CMAKE_BUILD_TYPE Release)
endif()
set(CMAKE_CXX_FLAGS_RELEASE "-O2")
# The engine's arithmetic is specified operation by operation: no fused multiply-add.
add_compile_options(-ffp-contract=off -Wall -Wextra)
if(NOT WIN32)
  set(CMAKE_CXX_VISIBILITY_PRESET hidden)
  set(CMAKE_VISIBILITY_INLINES_HIDDEN ON)
endif()

# Sanitizer trees, built with clang beside the two product trees:
#   address  AddressSanitizer + UndefinedBehaviorSanitizer: unit, plug-in and render tests
#   thread   ThreadSanitizer: the tests that run the processor on several threads
#   fuzz     the address set plus libFuzzer's coverage hooks: the fuzz targets of tests/fuzz
# Every finding stops the program, so a finding fails the test or the fuzz run.
set(SUNDRAX_SANITIZE "" CACHE STRING "Sanitizer tree: empty, address, thread or fuzz")
# These trees look for faults, not for speed: a lighter optimization and line
# tables (enough for the sanitizers' stack traces) keep their builds short.
if(NOT SUNDRAX_SANITIZE STREQUAL "")
  set(CMAKE_CXX_FLAGS_RELEASE "-O1 -gline-tables-only")
endif()
if(SUNDRAX_SANITIZE STREQUAL "address" OR SUNDRAX_SANITIZE STREQUAL "fuzz")
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
  if(SUNDRAX_SANITIZE STREQUAL "fuzz")
    add_compile_options(-fsanitize=fuzzer-no-link)
  endif()
elseif(SUNDRAX_SANITIZE STREQUAL "thread")
  add_compile_options(-fsanitize=thread)
  add_link_options(-fsanitize=thread)
elseif(NOT SUNDRAX_SANITIZE STREQUAL "")
  message(FATAL_ERROR "SUNDRAX_SANITIZE must be empty, address, thread or fuzz")
endif()
