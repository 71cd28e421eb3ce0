#include "private_access.hpp"

#include <cwchar>
#include <memory>
#include <stdexcept>
#include <vector>

#include <windows.h>
#include <aclapi.h>
#include <sddl.h>

namespace testsupport {
namespace {

struct LocalDeleter {
    void operator()(void* memory) const { LocalFree(memory); }
};

std::vector<unsigned char> current_user() {
    HANDLE token = nullptr;
    std::vector<unsigned char> buffer;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) return buffer;
    DWORD size = 0;
    GetTokenInformation(token, TokenUser, nullptr, 0, &size);
    buffer.resize(size);
    if (!GetTokenInformation(token, TokenUser, buffer.data(), size, &size)) buffer.clear();
    CloseHandle(token);
    return buffer;
}

std::wstring sid_text(PSID sid) {
    wchar_t* text = nullptr;
    if (!ConvertSidToStringSidW(sid, &text)) throw std::runtime_error("ConvertSidToStringSidW failed");
    const std::unique_ptr<wchar_t, LocalDeleter> owned(text);
    return text;
}

std::string sddl_text(PSECURITY_DESCRIPTOR descriptor) {
    wchar_t* text = nullptr;
    if (!ConvertSecurityDescriptorToStringSecurityDescriptorW(descriptor, SDDL_REVISION_1, DACL_SECURITY_INFORMATION,
                                                              &text, nullptr))
        return "(unreadable)";
    const std::unique_ptr<wchar_t, LocalDeleter> owned(text);
    return std::string(text, text + std::wcslen(text));  // SDDL text is ASCII
}

}  // namespace

std::string private_access_problem(const std::filesystem::path& path) {
    const std::string name = path.string();
    PACL dacl = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (GetNamedSecurityInfoW(path.c_str(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr, &dacl,
                              nullptr, &descriptor) != ERROR_SUCCESS)
        return "cannot read the access list of " + name;
    const std::unique_ptr<void, LocalDeleter> owned(descriptor);
    const auto user = current_user();
    if (user.empty()) return "cannot read the current user";
    PSID user_sid = reinterpret_cast<const TOKEN_USER*>(user.data())->User.Sid;
    // Access for the user and the operating system (which Windows grants itself anyway)
    // alone. Wine keeps a file's access as Unix mode bits and reads them back as SYSTEM plus
    // the owner, so an exact copy of the list the plugin set cannot be asked for.
    bool user_has_full_access = false;
    for (DWORD i = 0; dacl && i < dacl->AceCount; ++i) {
        void* entry = nullptr;
        if (!GetAce(dacl, i, &entry)) return "cannot read an access entry of " + name;
        if (static_cast<ACE_HEADER*>(entry)->AceType != ACCESS_ALLOWED_ACE_TYPE) continue;
        const auto* allowed = static_cast<ACCESS_ALLOWED_ACE*>(entry);
        PSID sid = const_cast<DWORD*>(&allowed->SidStart);
        if (EqualSid(sid, user_sid)) {
            user_has_full_access = user_has_full_access || (allowed->Mask & FILE_ALL_ACCESS) == FILE_ALL_ACCESS;
        } else if (!IsWellKnownSid(sid, WinLocalSystemSid)) {
            return name + " grants access to others: " + sddl_text(descriptor);
        }
    }
    if (!user_has_full_access) return name + " does not grant its user full access: " + sddl_text(descriptor);
    return {};
}

void widen_access(const std::filesystem::path& path) {
    const auto user = current_user();
    if (user.empty()) throw std::runtime_error("cannot read the current user");
    // The user's full access and everyone's reading (WD: Everyone, FR: file read).
    const std::wstring sddl =
        L"D:(A;;FA;;;" + sid_text(reinterpret_cast<const TOKEN_USER*>(user.data())->User.Sid) + L")(A;;FR;;;WD)";
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(sddl.c_str(), SDDL_REVISION_1, &descriptor, nullptr))
        throw std::runtime_error("ConvertStringSecurityDescriptorToSecurityDescriptorW failed");
    const std::unique_ptr<void, LocalDeleter> owned(descriptor);
    BOOL present = FALSE, defaulted = FALSE;
    PACL dacl = nullptr;
    GetSecurityDescriptorDacl(descriptor, &present, &dacl, &defaulted);
    std::wstring name = path.wstring();
    if (SetNamedSecurityInfoW(name.data(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION | UNPROTECTED_DACL_SECURITY_INFORMATION,
                              nullptr, nullptr, dacl, nullptr) != ERROR_SUCCESS)
        throw std::runtime_error("SetNamedSecurityInfoW failed for " + path.string());
}

}  // namespace testsupport
