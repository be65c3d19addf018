# Cross-compiling for 64-bit Windows with Debian's MinGW-w64 (the POSIX thread model, for
# std::thread and std::mutex). The programs are linked statically, so that Wine or a Windows
# machine runs them without the compiler's DLLs; tests run through Wine.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(MIROTABA_MINGW_PREFIX x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${MIROTABA_MINGW_PREFIX}-gcc-posix)
set(CMAKE_CXX_COMPILER ${MIROTABA_MINGW_PREFIX}-g++-posix)
set(CMAKE_RC_COMPILER ${MIROTABA_MINGW_PREFIX}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${MIROTABA_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

find_program(MIROTABA_WINE NAMES wine wine64)
if(MIROTABA_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${MIROTABA_WINE})
endif()
