#include "platform/instance_lock.hpp"

#include <cstdio>
#include <cwctype>
#include <string>
#include <system_error>

#include <windows.h>

namespace vorivaver::platform {
namespace {

// A mutex name from the lock file's path: the same folder gives the same name whatever the
// path's case, and the name stays short whatever the path's length (a name may hold no
// backslash after its namespace and is limited to MAX_PATH characters).
std::wstring mutex_name(const std::filesystem::path& lock_file) {
    std::uint64_t hash = 14695981039346656037ull;  // FNV-1a
    for (const wchar_t character : lock_file.wstring()) {
        hash ^= static_cast<std::uint64_t>(std::towlower(character));
        hash *= 1099511628211ull;
    }
    wchar_t digits[17];
    std::swprintf(digits, 17, L"%016llx", static_cast<unsigned long long>(hash));
    return L"Local\\vORivaver-instance-" + std::wstring(digits);
}

}  // namespace

InstanceLock::InstanceLock(const std::filesystem::path& lock_file) {
    HANDLE mutex = CreateMutexW(nullptr, FALSE, mutex_name(lock_file).c_str());
    const DWORD error = GetLastError();
    // ERROR_ACCESS_DENIED: another user's object of that name, which says nothing about this
    // user's copies: the lock cannot be tried, and this copy runs.
    if (mutex == nullptr) throw std::system_error(static_cast<int>(error), std::system_category(), "CreateMutexW");
    if (error == ERROR_ALREADY_EXISTS) {
        CloseHandle(mutex);
        return;
    }
    handle_ = reinterpret_cast<std::intptr_t>(mutex);
}

InstanceLock::~InstanceLock() {
    // The mutex goes when its last handle is closed, by this or by the end of the process.
    if (held()) CloseHandle(reinterpret_cast<HANDLE>(handle_));
}

}  // namespace vorivaver::platform
