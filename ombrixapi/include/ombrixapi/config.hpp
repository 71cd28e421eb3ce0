#pragma once
/// \file
/// What every ombrixapi header needs of the compiler: C++20 with coroutines. Each public
/// header includes this one first, so a program compiled for an older C++ gets one clear
/// message instead of many.

#if (defined(_MSVC_LANG) && _MSVC_LANG < 202002L) || (!defined(_MSVC_LANG) && __cplusplus < 202002L)
#error "ombrixapi needs C++20: compile with -std=c++20 (in CMake, link ombrixapi::ombrixapi, which asks for it)"
#elif !defined(__cpp_impl_coroutine)
#error "ombrixapi needs C++20 coroutines: use g++ 11 or later, clang 14 or later, or MSVC 19.28 or later"
#endif
