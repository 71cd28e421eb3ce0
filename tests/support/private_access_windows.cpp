#include "private_access.hpp"

#include <memory>
#include <vector>

#include <windows.h>
#include <aclapi.h>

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

}  // namespace

std::string private_access_problem(const std::filesystem::path& path) {
    const std::string name = path.string();
    PACL dacl = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (GetNamedSecurityInfoW(path.c_str(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr, &dacl,
                              nullptr, &descriptor) != ERROR_SUCCESS)
        return "cannot read the access list of " + name;
    const std::unique_ptr<void, LocalDeleter> owned(descriptor);
    SECURITY_DESCRIPTOR_CONTROL control = 0;
    DWORD revision = 0;
    GetSecurityDescriptorControl(descriptor, &control, &revision);
    if (!(control & SE_DACL_PROTECTED)) return name + " inherits access entries";
    if (!dacl || dacl->AceCount != 1) return name + " does not have exactly one access entry";
    void* entry = nullptr;
    if (!GetAce(dacl, 0, &entry)) return "cannot read the access entry of " + name;
    const auto* allowed = static_cast<ACCESS_ALLOWED_ACE*>(entry);
    if (allowed->Header.AceType != ACCESS_ALLOWED_ACE_TYPE) return name + ": its entry does not allow";
    if ((allowed->Mask & FILE_ALL_ACCESS) != FILE_ALL_ACCESS) return name + ": its entry does not grant full access";
    const auto user = current_user();
    if (user.empty()) return "cannot read the current user";
    if (!EqualSid(const_cast<DWORD*>(&allowed->SidStart), reinterpret_cast<const TOKEN_USER*>(user.data())->User.Sid))
        return name + ": its entry names another account than the current user";
    return {};
}

}  // namespace testsupport
