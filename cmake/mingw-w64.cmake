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

# The static Qt for Windows that tools/build-qt-windows.sh makes (MIROTABA_QT_WINDOWS, by default
# ~/.cache/mirotaba/qt6-mingw-6.4.2): when it is there, find_package(Qt6) finds it, and Qt's cross
# build takes moc, rcc and uic from the host's Qt of the same version (QT_HOST_PATH).
if(DEFINED ENV{MIROTABA_QT_WINDOWS} AND NOT "$ENV{MIROTABA_QT_WINDOWS}" STREQUAL "")
  set(MIROTABA_QT_WINDOWS_KIT "$ENV{MIROTABA_QT_WINDOWS}")
elseif(DEFINED ENV{HOME})
  set(MIROTABA_QT_WINDOWS_KIT "$ENV{HOME}/.cache/mirotaba/qt6-mingw-6.4.2")
endif()
if(MIROTABA_QT_WINDOWS_KIT AND EXISTS "${MIROTABA_QT_WINDOWS_KIT}/mirotaba-kit.txt"
   AND EXISTS "${MIROTABA_QT_WINDOWS_KIT}/lib/cmake/Qt6/Qt6Config.cmake")
  list(PREPEND CMAKE_PREFIX_PATH "${MIROTABA_QT_WINDOWS_KIT}/lib/cmake")
  list(PREPEND CMAKE_FIND_ROOT_PATH "${MIROTABA_QT_WINDOWS_KIT}")
  set(QT_HOST_PATH /usr)
  set(QT_HOST_PATH_CMAKE_DIR /usr/lib/x86_64-linux-gnu/cmake)
endif()
