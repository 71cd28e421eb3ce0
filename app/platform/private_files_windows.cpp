#include "platform/private_files.hpp"

#include "platform/paths.hpp"

#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include <windows.h>
#include <sddl.h>
#include <aclapi.h>
#include <fcntl.h>
#include <io.h>

namespace vorivaver::platform {
namespace {

[[noreturn]] void throw_last_error(const std::string& what) {
    throw std::system_error(static_cast<int>(GetLastError()), std::system_category(), what);
}

struct LocalDeleter {
    void operator()(void* memory) const { LocalFree(memory); }
};

// The current user's SID as text ("S-1-5-21-..."), read from the process token.
std::wstring current_user_sid() {
    HANDLE token = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) throw_last_error("OpenProcessToken");
    DWORD size = 0;
    GetTokenInformation(token, TokenUser, nullptr, 0, &size);
    std::vector<unsigned char> buffer(size);
    const bool read = size > 0 && GetTokenInformation(token, TokenUser, buffer.data(), size, &size);
    const DWORD error = GetLastError();
    CloseHandle(token);
    if (!read) throw std::system_error(static_cast<int>(error), std::system_category(), "GetTokenInformation");
    wchar_t* text = nullptr;
    if (!ConvertSidToStringSidW(reinterpret_cast<TOKEN_USER*>(buffer.data())->User.Sid, &text))
        throw_last_error("ConvertSidToStringSidW");
    const std::unique_ptr<wchar_t, LocalDeleter> owned(text);
    return std::wstring(text);
}

// A protected DACL that grants full access to the current user alone, named by the user's
// SID. (OWNER RIGHTS would not do: under Wine it withholds the right to delete the file,
// and the plugin must be able to remove a refused token.) `inherit` adds the flags that
// pass the entry on to what is created inside a directory.
std::wstring private_sddl(bool inherit) {
    return L"D:P(A;" + std::wstring(inherit ? L"OICI" : L"") + L";FA;;;" + current_user_sid() + L")";
}

// A security descriptor made from SDDL text, freed when it goes.
class SecurityDescriptor {
public:
    explicit SecurityDescriptor(const std::wstring& sddl) {
        if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(sddl.c_str(), SDDL_REVISION_1, &descriptor_, nullptr))
            throw_last_error("security descriptor");
    }
    ~SecurityDescriptor() { LocalFree(descriptor_); }
    SecurityDescriptor(const SecurityDescriptor&) = delete;
    SecurityDescriptor& operator=(const SecurityDescriptor&) = delete;
    SECURITY_ATTRIBUTES attributes() { return {sizeof(SECURITY_ATTRIBUTES), descriptor_, FALSE}; }
    PSECURITY_DESCRIPTOR get() const { return descriptor_; }

private:
    PSECURITY_DESCRIPTOR descriptor_ = nullptr;
};

}  // namespace

void create_private_directories(const std::filesystem::path& directory) {
    SecurityDescriptor descriptor(private_sddl(true));
    std::filesystem::path partial;
    for (const auto& component : directory) {
        partial /= component;
        if (std::filesystem::exists(partial)) continue;
        SECURITY_ATTRIBUTES attributes = descriptor.attributes();
        if (CreateDirectoryW(partial.c_str(), &attributes)) continue;
        const DWORD error = GetLastError();
        if (error != ERROR_ALREADY_EXISTS) {
            throw std::filesystem::filesystem_error("cannot create directory", partial,
                                                    std::error_code(static_cast<int>(error), std::system_category()));
        }
    }
    if (!std::filesystem::is_directory(directory)) {
        throw std::filesystem::filesystem_error("not a directory", directory,
                                                std::make_error_code(std::errc::not_a_directory));
    }
}

void write_private_file(const std::filesystem::path& file, std::string_view content) {
    // The content goes into a new file that is private from its creation on, which then
    // replaces the old one in a single step: an existing file keeps its own access list
    // when overwritten, and changing that list afterwards is not reliable (under Wine it
    // widens the file's access), so the old file is never written to.
    SecurityDescriptor descriptor(private_sddl(false));
    SECURITY_ATTRIBUTES attributes = descriptor.attributes();
    std::filesystem::path fresh = file;
    fresh += L".new";
    DeleteFileW(fresh.c_str());  // a leftover of an interrupted write, with unknown access
    HANDLE handle = CreateFileW(fresh.c_str(), GENERIC_WRITE, 0, &attributes, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) throw_last_error(utf8_text(file));
    DWORD error = ERROR_SUCCESS;
    DWORD written = 0;
    if (!WriteFile(handle, content.data(), static_cast<DWORD>(content.size()), &written, nullptr))
        error = GetLastError();
    else if (written != content.size())
        error = ERROR_WRITE_FAULT;
    if (!CloseHandle(handle) && error == ERROR_SUCCESS) error = GetLastError();
    if (error == ERROR_SUCCESS &&
        !MoveFileExW(fresh.c_str(), file.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        error = GetLastError();
    if (error != ERROR_SUCCESS) {
        DeleteFileW(fresh.c_str());
        throw std::system_error(static_cast<int>(error), std::system_category(), utf8_text(file));
    }
}

FileHandle open_private_append(const std::filesystem::path& file) {
    SecurityDescriptor descriptor(private_sddl(false));
    SECURITY_ATTRIBUTES attributes = descriptor.attributes();
    // FILE_FLAG_OPEN_REPARSE_POINT opens a link itself, never what it points to; it is
    // refused below, as is anything that is not a plain file. Replacing the access list
    // needs READ_CONTROL besides WRITE_DAC.
    HANDLE handle = CreateFileW(file.c_str(), FILE_APPEND_DATA | SYNCHRONIZE | READ_CONTROL | WRITE_DAC,
                                FILE_SHARE_READ, &attributes, OPEN_ALWAYS,
                                FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (handle == INVALID_HANDLE_VALUE) throw_last_error(file.string());
    const bool existed = GetLastError() == ERROR_ALREADY_EXISTS;
    const auto fail = [&](DWORD error) {
        CloseHandle(handle);
        throw std::system_error(static_cast<int>(error), std::system_category(), file.string());
    };
    BY_HANDLE_FILE_INFORMATION information{};
    if (!GetFileInformationByHandle(handle, &information)) fail(GetLastError());
    if ((information.dwFileAttributes & (FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY)) != 0 ||
        GetFileType(handle) != FILE_TYPE_DISK)
        fail(ERROR_CANT_ACCESS_FILE);
    if (existed) {
        // OPEN_ALWAYS keeps the access list of an existing file: restrict it explicitly.
        BOOL present = FALSE, defaulted = FALSE;
        PACL dacl = nullptr;
        GetSecurityDescriptorDacl(descriptor.get(), &present, &dacl, &defaulted);
        const DWORD error = SetSecurityInfo(handle, SE_FILE_OBJECT,
                                            DACL_SECURITY_INFORMATION | PROTECTED_DACL_SECURITY_INFORMATION, nullptr,
                                            nullptr, dacl, nullptr);
        if (error != ERROR_SUCCESS) fail(error);
    }
    const int file_descriptor = _open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_WRONLY | _O_APPEND | _O_BINARY);
    if (file_descriptor == -1) fail(ERROR_INVALID_HANDLE);
    std::FILE* stream = _fdopen(file_descriptor, "ab");
    if (!stream) {
        const int error = errno;
        _close(file_descriptor);  // closes the handle too
        throw std::system_error(error, std::generic_category(), file.string());
    }
    return FileHandle(stream);
}

}  // namespace vorivaver::platform
