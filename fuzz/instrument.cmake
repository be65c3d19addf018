# The fuzz build: clang with libFuzzer's coverage, AddressSanitizer and UndefinedBehaviorSanitizer
# on every library, so that the fuzz targets see into the whole core. Included from the top-level
# CMakeLists.txt before the libraries when MIROTABA_FUZZ is on.

if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  message(FATAL_ERROR "MIROTABA_FUZZ needs clang (libFuzzer): configure with -DCMAKE_CXX_COMPILER=clang++")
endif()

add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined
                    -fno-omit-frame-pointer -g)
add_link_options(-fsanitize=address,undefined)
