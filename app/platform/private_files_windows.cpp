#include "platform/private_files.hpp"

#include <system_error>

#include <windows.h>
#include <sddl.h>
#include <aclapi.h>
#include <fcntl.h>
#include <io.h>

namespace vorivaver::platform {
namespace {

// Protected DACLs that grant full access to the owner (the current user) alone.
constexpr wchar_t PRIVATE_DIRECTORY_SDDL[] = L"D:P(A;OICI;FA;;;OW)";
constexpr wchar_t PRIVATE_FILE_SDDL[] = L"D:P(A;;FA;;;OW)";

[[noreturn]] void throw_last_error(const std::string& what) {
    throw std::system_error(static_cast<int>(GetLastError()), std::system_category(), what);
}

// A security descriptor made from SDDL text, freed when it goes.
class SecurityDescriptor {
public:
    explicit SecurityDescriptor(const wchar_t* sddl) {
        if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(sddl, SDDL_REVISION_1, &descriptor_, nullptr))
            throw_last_error("security descriptor");
    }
    ~SecurityDescriptor() { LocalFree(descriptor_); }
    SECURITY_ATTRIBUTES attributes() { return {sizeof(SECURITY_ATTRIBUTES), descriptor_, FALSE}; }
    PSECURITY_DESCRIPTOR get() const { return descriptor_; }

private:
    PSECURITY_DESCRIPTOR descriptor_ = nullptr;
};

}  // namespace

void create_private_directories(const std::filesystem::path& directory) {
    SecurityDescriptor descriptor(PRIVATE_DIRECTORY_SDDL);
    std::filesystem::path partial;
    for (const auto& component : directory) {
        partial /= component;
        if (std::filesystem::exists(partial)) continue;
        SECURITY_ATTRIBUTES attributes = descriptor.attributes();
        if (!CreateDirectoryW(partial.c_str(), &attributes) && GetLastError() != ERROR_ALREADY_EXISTS) {
            throw std::filesystem::filesystem_error(
                "cannot create directory", partial,
                std::error_code(static_cast<int>(GetLastError()), std::system_category()));
        }
    }
}

void write_private_file(const std::filesystem::path& file, std::string_view content) {
    SecurityDescriptor descriptor(PRIVATE_FILE_SDDL);
    SECURITY_ATTRIBUTES attributes = descriptor.attributes();
    HANDLE handle = CreateFileW(file.c_str(), GENERIC_WRITE | WRITE_DAC, 0, &attributes, CREATE_ALWAYS,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) throw_last_error(file.string());
    // CREATE_ALWAYS keeps the access list of an existing file: restrict it explicitly.
    BOOL present = FALSE, defaulted = FALSE;
    PACL dacl = nullptr;
    GetSecurityDescriptorDacl(descriptor.get(), &present, &dacl, &defaulted);
    const bool restricted = SetSecurityInfo(handle, SE_FILE_OBJECT,
                                            DACL_SECURITY_INFORMATION | PROTECTED_DACL_SECURITY_INFORMATION,
                                            nullptr, nullptr, dacl, nullptr) == ERROR_SUCCESS;
    DWORD written = 0;
    const bool ok = restricted && WriteFile(handle, content.data(), static_cast<DWORD>(content.size()), &written,
                                            nullptr) && written == content.size();
    const DWORD error = GetLastError();
    CloseHandle(handle);
    if (!ok) throw std::system_error(static_cast<int>(error), std::system_category(), file.string());
}

FileHandle open_private_append(const std::filesystem::path& file) {
    SecurityDescriptor descriptor(PRIVATE_FILE_SDDL);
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
