#include "platform/private_files.hpp"

#include "platform/bounded_read.hpp"
#include "platform/paths.hpp"

#include <algorithm>
#include <cstdint>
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

// An open handle, closed when the owner goes. Closing keeps the thread's last error, so a
// failure read after the owner went is the one that happened before.
class OwnedHandle {
public:
    OwnedHandle() = default;
    /// Takes `handle`; INVALID_HANDLE_VALUE and null stand for no handle.
    explicit OwnedHandle(HANDLE handle) : handle_(handle) {}
    ~OwnedHandle() { reset(); }
    OwnedHandle(OwnedHandle&& other) noexcept : handle_(other.release()) {}
    OwnedHandle& operator=(OwnedHandle&& other) noexcept {
        if (this != &other) {
            reset();
            handle_ = other.release();
        }
        return *this;
    }
    OwnedHandle(const OwnedHandle&) = delete;
    OwnedHandle& operator=(const OwnedHandle&) = delete;

    explicit operator bool() const { return handle_ != nullptr && handle_ != INVALID_HANDLE_VALUE; }
    HANDLE get() const { return handle_; }
    /// Gives the handle up without closing it.
    HANDLE release() {
        HANDLE handle = handle_;
        handle_ = nullptr;
        return handle;
    }
    /// Closes the handle now; false (with the error set) when closing failed.
    bool close() {
        if (!*this) return true;
        return CloseHandle(release()) != 0;
    }
    /// Closes the handle, if any, keeping the last error.
    void reset() {
        if (!*this) return;
        const DWORD error = GetLastError();
        CloseHandle(release());
        SetLastError(error);
    }

private:
    HANDLE handle_ = nullptr;
};

// The current user's SID, read from the process token.
class CurrentUser {
public:
    CurrentUser() {
        HANDLE opened = nullptr;
        if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &opened)) throw_last_error("OpenProcessToken");
        const OwnedHandle token(opened);
        DWORD size = 0;
        GetTokenInformation(token.get(), TokenUser, nullptr, 0, &size);
        buffer_.resize(size);
        if (size == 0 || !GetTokenInformation(token.get(), TokenUser, buffer_.data(), size, &size))
            throw_last_error("GetTokenInformation");
    }
    PSID sid() const { return reinterpret_cast<const TOKEN_USER*>(buffer_.data())->User.Sid; }

    /// The SID as text ("S-1-5-21-...").
    std::wstring sid_text() const {
        wchar_t* text = nullptr;
        if (!ConvertSidToStringSidW(sid(), &text)) throw_last_error("ConvertSidToStringSidW");
        const std::unique_ptr<wchar_t, LocalDeleter> owned(text);
        return std::wstring(text);
    }

private:
    std::vector<unsigned char> buffer_;
};

// A protected DACL that grants full access to the current user alone, named by the user's
// SID. (OWNER RIGHTS would not do: under Wine it withholds the right to delete the file,
// and the plugin must be able to remove a refused token.) `inherit` adds the flags that
// pass the entry on to what is created inside a directory.
std::wstring private_sddl(bool inherit) {
    return L"D:P(A;" + std::wstring(inherit ? L"OICI" : L"") + L";FA;;;" + CurrentUser().sid_text() + L")";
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

private:
    PSECURITY_DESCRIPTOR descriptor_ = nullptr;
};

// Whether the open file's access list lets no one but the current user in (the operating
// system aside, which Windows lets in anyway; Wine also reads a private file back with it).
bool is_private(HANDLE file) {
    PACL dacl = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (GetSecurityInfo(file, SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr, &dacl, nullptr,
                        &descriptor) != ERROR_SUCCESS)
        return false;
    const std::unique_ptr<void, LocalDeleter> owned(descriptor);
    if (!dacl) return false;  // no access list at all: open to everyone
    const CurrentUser user;
    for (DWORD i = 0; i < dacl->AceCount; ++i) {
        void* entry = nullptr;
        if (!GetAce(dacl, i, &entry)) return false;
        const BYTE type = static_cast<ACE_HEADER*>(entry)->AceType;
        if (type == ACCESS_DENIED_ACE_TYPE) continue;  // takes access away, never gives it
        if (type != ACCESS_ALLOWED_ACE_TYPE) return false;
        PSID sid = &static_cast<ACCESS_ALLOWED_ACE*>(entry)->SidStart;
        if (!EqualSid(sid, user.sid()) && !IsWellKnownSid(sid, WinLocalSystemSid)) return false;
    }
    return true;
}

bool write_all(HANDLE file, const char* data, std::size_t size) {
    while (size > 0) {
        DWORD written = 0;
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(size, 1u << 30));
        if (!WriteFile(file, data, chunk, &written, nullptr)) return false;
        if (written == 0) {
            SetLastError(ERROR_WRITE_FAULT);
            return false;
        }
        data += written;
        size -= written;
    }
    return true;
}

// Gives `file` new content through a new private file beside it that then takes its place
// in one step: an existing file keeps its own access list when it is written to, and
// changing that list afterwards is not reliable (under Wine it widens the file's access),
// so a file with wider access is never written to, only replaced. `fill` writes the
// content into the new file's handle and returns false (with the error set) on failure.
template <typename Fill>
void replace_with_private_file(const std::filesystem::path& file, Fill fill) {
    std::filesystem::path fresh = file;
    fresh += L".new";
    DeleteFileW(fresh.c_str());  // a leftover of an interrupted replacement, with unknown access
    SecurityDescriptor descriptor(private_sddl(false));
    SECURITY_ATTRIBUTES attributes = descriptor.attributes();
    OwnedHandle handle(
        CreateFileW(fresh.c_str(), GENERIC_WRITE, 0, &attributes, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!handle) throw_last_error(utf8_text(file));
    DWORD error = fill(handle.get()) ? ERROR_SUCCESS : GetLastError();
    // Closed before the move: an open file cannot take the old one's place.
    if (!handle.close() && error == ERROR_SUCCESS) error = GetLastError();
    if (error == ERROR_SUCCESS &&
        !MoveFileExW(fresh.c_str(), file.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        error = GetLastError();
    if (error != ERROR_SUCCESS) {
        DeleteFileW(fresh.c_str());
        throw std::system_error(static_cast<int>(error), std::system_category(), utf8_text(file));
    }
}

// Opens the regular file at `file` for appending, creating it private when it is missing.
// A reparse point (a link) is opened itself, never what it points to, and refused like
// anything else that is not a plain file. `created` tells whether the file is new.
OwnedHandle open_for_append(const std::filesystem::path& file, bool& created) {
    SecurityDescriptor descriptor(private_sddl(false));
    SECURITY_ATTRIBUTES attributes = descriptor.attributes();
    OwnedHandle handle(CreateFileW(file.c_str(), FILE_APPEND_DATA | SYNCHRONIZE | READ_CONTROL, FILE_SHARE_READ,
                                   &attributes, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT,
                                   nullptr));
    if (!handle) throw_last_error(utf8_text(file));
    created = GetLastError() != ERROR_ALREADY_EXISTS;
    BY_HANDLE_FILE_INFORMATION information{};
    DWORD error = ERROR_SUCCESS;
    if (!GetFileInformationByHandle(handle.get(), &information))
        error = GetLastError();
    else if ((information.dwFileAttributes & (FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY)) != 0 ||
             GetFileType(handle.get()) != FILE_TYPE_DISK)
        error = ERROR_CANT_ACCESS_FILE;
    if (error != ERROR_SUCCESS) throw std::system_error(static_cast<int>(error), std::system_category(), utf8_text(file));
    return handle;
}

// Copies what `file` holds into `target`.
bool copy_content(const std::filesystem::path& file, HANDLE target) {
    const OwnedHandle source(CreateFileW(file.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                         FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    if (!source) return false;
    std::vector<char> buffer(64 * 1024);
    for (;;) {
        DWORD count = 0;
        if (!ReadFile(source.get(), buffer.data(), static_cast<DWORD>(buffer.size()), &count, nullptr)) return false;
        if (count == 0) return true;
        if (!write_all(target, buffer.data(), count)) return false;
    }
}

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
    // Never the old file: its access list may be wider.
    replace_with_private_file(file, [&](HANDLE fresh) {
        return write_all(fresh, content.data(), content.size()) && FlushFileBuffers(fresh);
    });
}

std::string read_regular_file(const std::filesystem::path& file, std::size_t limit) {
    const OwnedHandle handle(CreateFileW(file.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                         OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    if (!handle) throw_last_error(utf8_text(file));
    const auto fail = [](std::error_code error) { throw std::system_error(error); };
    BY_HANDLE_FILE_INFORMATION information{};
    if (!GetFileInformationByHandle(handle.get(), &information))
        fail(std::error_code(static_cast<int>(GetLastError()), std::system_category()));
    if ((information.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0)
        fail(std::make_error_code(std::errc::too_many_symbolic_link_levels));
    if ((information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 || GetFileType(handle.get()) != FILE_TYPE_DISK)
        fail(std::make_error_code(std::errc::invalid_argument));
    const std::uint64_t size = (static_cast<std::uint64_t>(information.nFileSizeHigh) << 32) | information.nFileSizeLow;
    if (size > limit) fail(std::make_error_code(std::errc::file_too_large));
    // A file that grew past the limit since it was measured is refused too.
    std::string content = read_bounded(static_cast<std::size_t>(size), limit, [&](char* buffer, std::size_t wanted) {
        DWORD count = 0;
        if (!ReadFile(handle.get(), buffer, static_cast<DWORD>(wanted), &count, nullptr))
            fail(std::error_code(static_cast<int>(GetLastError()), std::system_category()));
        return static_cast<std::size_t>(count);
    });
    if (content.size() > limit) throw std::system_error(std::make_error_code(std::errc::file_too_large));
    return content;
}

FileHandle open_private_append(const std::filesystem::path& file) {
    bool created = false;
    OwnedHandle handle = open_for_append(file, created);
    if (!created && !is_private(handle.get())) {
        // Wider access than the owner's: the file makes way for a private copy of itself.
        handle.reset();
        replace_with_private_file(file, [&](HANDLE fresh) { return copy_content(file, fresh); });
        handle = open_for_append(file, created);
        if (!is_private(handle.get()))
            throw std::system_error(static_cast<int>(ERROR_ACCESS_DENIED), std::system_category(), utf8_text(file));
    }
    const int file_descriptor =
        _open_osfhandle(reinterpret_cast<intptr_t>(handle.get()), _O_WRONLY | _O_APPEND | _O_BINARY);
    if (file_descriptor == -1)
        throw std::system_error(static_cast<int>(ERROR_INVALID_HANDLE), std::system_category(), utf8_text(file));
    handle.release();  // the file descriptor owns it now
    std::FILE* stream = _fdopen(file_descriptor, "ab");
    if (!stream) {
        const int error = errno;
        _close(file_descriptor);  // closes the handle too
        throw std::system_error(error, std::generic_category(), utf8_text(file));
    }
    return FileHandle(stream);
}

bool others_may_write(const std::filesystem::path& directory) {
    PACL dacl = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (GetNamedSecurityInfoW(directory.c_str(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr, &dacl,
                              nullptr, &descriptor) != ERROR_SUCCESS)
        return false;
    const std::unique_ptr<void, LocalDeleter> owned(descriptor);
    if (!dacl) return true;  // no access list at all: open to everyone
    constexpr ACCESS_MASK WRITING = FILE_ADD_FILE | FILE_ADD_SUBDIRECTORY | FILE_DELETE_CHILD | DELETE | WRITE_DAC |
                                    WRITE_OWNER | GENERIC_WRITE | GENERIC_ALL;
    const CurrentUser user;
    for (DWORD i = 0; i < dacl->AceCount; ++i) {
        void* entry = nullptr;
        if (!GetAce(dacl, i, &entry)) continue;
        const ACE_HEADER* header = static_cast<ACE_HEADER*>(entry);
        // An entry only passed on to what is created inside says nothing about the folder.
        if (header->AceType != ACCESS_ALLOWED_ACE_TYPE || (header->AceFlags & INHERIT_ONLY_ACE) != 0) continue;
        const auto* allowed = static_cast<ACCESS_ALLOWED_ACE*>(entry);
        PSID sid = const_cast<DWORD*>(&allowed->SidStart);
        if ((allowed->Mask & WRITING) == 0 || EqualSid(sid, user.sid()) || IsWellKnownSid(sid, WinLocalSystemSid) ||
            IsWellKnownSid(sid, WinBuiltinAdministratorsSid))
            continue;
        return true;
    }
    return false;
}

bool owned_by_another_user(const std::filesystem::path& path) {
    PSID owner = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (GetNamedSecurityInfoW(path.c_str(), SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION, &owner, nullptr, nullptr,
                              nullptr, &descriptor) != ERROR_SUCCESS)
        return false;
    const std::unique_ptr<void, LocalDeleter> owned(descriptor);
    if (!owner) return false;
    try {
        return !EqualSid(owner, CurrentUser().sid()) && !IsWellKnownSid(owner, WinBuiltinAdministratorsSid);
    } catch (const std::system_error&) {
        return false;  // the current user cannot be told
    }
}

std::error_code rename_file(const std::filesystem::path& from, const std::filesystem::path& to) {
    if (MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING)) return {};
    return std::error_code(static_cast<int>(GetLastError()), std::system_category());
}

bool is_held_open(const std::error_code& error) {
    return error.category() == std::system_category() &&
           (error.value() == ERROR_SHARING_VIOLATION || error.value() == ERROR_LOCK_VIOLATION);
}

}  // namespace vorivaver::platform
