#include "arguments.hpp"

#ifdef _WIN32
#include <windows.h>
#include <shellapi.h>

#include <memory>
#include <stdexcept>
#endif

namespace simhost::program {

#ifdef _WIN32

namespace {

std::string utf8(const wchar_t* text) {
    const int length = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    if (length <= 0) throw std::runtime_error("an argument cannot be written as UTF-8");
    std::string result(static_cast<std::size_t>(length), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, -1, result.data(), length, nullptr, nullptr);
    result.pop_back();  // the terminating NUL
    return result;
}

}  // namespace

std::vector<std::string> utf8_arguments(int, char**) {
    int count = 0;
    const std::unique_ptr<LPWSTR, decltype(&LocalFree)> wide(CommandLineToArgvW(GetCommandLineW(), &count), &LocalFree);
    if (!wide) throw std::runtime_error("the command line cannot be read");
    std::vector<std::string> arguments;
    for (int index = 1; index < count; ++index) arguments.push_back(utf8(wide.get()[index]));
    return arguments;
}

#else

std::vector<std::string> utf8_arguments(int argc, char** argv) { return {argv + 1, argv + argc}; }

#endif

}  // namespace simhost::program
