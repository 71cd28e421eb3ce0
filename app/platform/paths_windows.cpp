#include "platform/paths.hpp"

#include <system_error>
#include <vector>

#include <windows.h>
#include <shlobj.h>

namespace vorivaver::platform {
std::filesystem::path user_data_directory(std::string_view app_name, std::string_view app_author) {
    PWSTR local_app_data = nullptr;
    if (FAILED(SHGetKnownFolderPath(FOLDERID_LocalAppData, 0, nullptr, &local_app_data))) {
        CoTaskMemFree(local_app_data);
        throw std::system_error(std::make_error_code(std::errc::no_such_file_or_directory), "LocalAppData");
    }
    std::filesystem::path base(local_app_data);
    CoTaskMemFree(local_app_data);
    return base / std::filesystem::path(app_author) / std::filesystem::path(app_name);
}

std::filesystem::path executable_path() {
    std::vector<wchar_t> buffer(MAX_PATH);
    for (;;) {
        const DWORD length = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (length == 0)
            throw std::system_error(static_cast<int>(GetLastError()), std::system_category(), "GetModuleFileNameW");
        if (length < buffer.size()) return std::filesystem::path(std::wstring(buffer.data(), length));
        buffer.resize(buffer.size() * 2);
    }
}

}  // namespace vorivaver::platform
