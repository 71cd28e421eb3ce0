#pragma once
// Setting the test's own environment, which programs it starts inherit. On Windows the
// variables are set as UTF-16 in the process environment, where the plugin reads them.

#include <string>

#ifdef _WIN32
// Without Winsock 1, which must not come before Asio's Winsock 2.
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#else
#include <cstdlib>
#endif

namespace testsupport {

#ifdef _WIN32
namespace detail {
inline std::wstring wide(const std::string& text) {
    const int length = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring result(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), result.data(), length);
    return result;
}
}  // namespace detail

inline void set_environment(const std::string& name, const std::string& value) {
    SetEnvironmentVariableW(detail::wide(name).c_str(), detail::wide(value).c_str());
}
inline void unset_environment(const std::string& name) { SetEnvironmentVariableW(detail::wide(name).c_str(), nullptr); }
#else
inline void set_environment(const std::string& name, const std::string& value) { setenv(name.c_str(), value.c_str(), 1); }
inline void unset_environment(const std::string& name) { unsetenv(name.c_str()); }
#endif

}  // namespace testsupport
