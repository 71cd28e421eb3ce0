#include "platform/paths.hpp"

#include <string>
#include <vector>

#include <windows.h>

namespace vorivaver::platform {

std::optional<std::filesystem::path> environment_path(const char* name) {
    const std::wstring wide_name(name, name + std::char_traits<char>::length(name));
    std::vector<wchar_t> value(MAX_PATH);
    for (;;) {
        const DWORD length = GetEnvironmentVariableW(wide_name.c_str(), value.data(), static_cast<DWORD>(value.size()));
        if (length == 0) return std::nullopt;
        if (length < value.size()) return std::filesystem::path(std::wstring(value.data(), length));
        value.resize(length);
    }
}

}  // namespace vorivaver::platform
