# Cross-building for 64-bit Windows with Debian's MinGW-w64 (GCC, posix threads).
#
#   cmake -S . -B build-windows -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake \
#         -DVORIVAVER_WINDOWS_PREFIX="$(scripts/setup-windows)"
#
# VORIVAVER_WINDOWS_PREFIX is the folder scripts/setup-windows builds SDL2, SDL2_ttf,
# FreeType, Boost.Program_options and GoogleTest into; it also holds a folder with Boost's
# headers alone, and one with toml++'s.
# Programs built here run through Wine (run-under-wine beside this file), so ctest and
# gtest_discover_tests work as on Linux.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${MINGW_TRIPLE}-windres)
set(CMAKE_AR ${MINGW_TRIPLE}-ar CACHE FILEPATH "")
set(CMAKE_RANLIB ${MINGW_TRIPLE}-ranlib CACHE FILEPATH "")
# Asio's and Beast's templates give an unoptimised object file more sections than COFF's
# usual limit allows.
set(CMAKE_CXX_FLAGS_INIT "-Wa,-mbig-obj")

if(NOT VORIVAVER_WINDOWS_PREFIX AND DEFINED ENV{VORIVAVER_WINDOWS_PREFIX})
  set(VORIVAVER_WINDOWS_PREFIX "$ENV{VORIVAVER_WINDOWS_PREFIX}")
endif()
if(NOT VORIVAVER_WINDOWS_PREFIX)
  message(FATAL_ERROR "Set VORIVAVER_WINDOWS_PREFIX to the folder printed by scripts/setup-windows")
endif()
# try_compile projects read this file again and need the prefix too.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES VORIVAVER_WINDOWS_PREFIX)

set(CMAKE_FIND_ROOT_PATH /usr/${MINGW_TRIPLE} ${VORIVAVER_WINDOWS_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Debian's Boost headers serve MinGW too; never /usr/include as a whole. FindBoost finds
# the one compiled Boost library, Program_options (static), in lib/ beside that folder and
# makes it Boost::program_options.
set(Boost_INCLUDE_DIR ${VORIVAVER_WINDOWS_PREFIX}/boost-include CACHE PATH "")
set(Boost_NO_BOOST_CMAKE ON CACHE BOOL "")
set(Boost_USE_STATIC_LIBS ON CACHE BOOL "")
# This CMake's FindBoost predates Boost 1.81; what it assumes of Program_options holds.
set(Boost_NO_WARN_NEW_VERSIONS ON CACHE BOOL "")

# Debian's toml++ headers, likewise in a folder of their own (app/CMakeLists.txt).
set(TOMLPLUSPLUS_INCLUDE_DIR ${VORIVAVER_WINDOWS_PREFIX}/tomlplusplus-include CACHE PATH "")

set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/run-under-wine)
