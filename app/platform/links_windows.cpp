// MinGW's std::filesystem sees no links on Windows: the file's attributes tell.
#include "platform/links.hpp"

#include <windows.h>

namespace vorivaver::platform {

bool is_link(const std::filesystem::path& path) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
}

}  // namespace vorivaver::platform
