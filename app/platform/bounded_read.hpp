#pragma once
// Reading a whole file of bounded size, for both platforms' read_regular_file: a buffer for
// what was measured, not for the limit, since the settings file is read again every second
// and is usually a few kilobytes against its limit of a megabyte.

#include <algorithm>
#include <cstddef>
#include <string>

namespace vorivaver::platform {

/// What `read(buffer, size)` (the bytes it read, 0 at the end) gives of a file measured at
/// `measured` bytes, at most `limit` + 1 bytes: more than `limit` means the file is larger.
/// The buffer starts a byte past the measured size, so that a file that grew since is seen,
/// and grows while the reads fill it.
template <typename Read>
std::string read_bounded(std::size_t measured, std::size_t limit, Read read) {
    std::string content(std::min(measured, limit) + 1, '\0');
    std::size_t filled = 0;
    for (;;) {
        if (filled == content.size()) {
            if (content.size() > limit) break;
            content.resize(std::min(content.size() * 2, limit + 1));
        }
        const std::size_t count = read(content.data() + filled, content.size() - filled);
        if (count == 0) break;
        filled += count;
    }
    content.resize(filled);
    return content;
}

}  // namespace vorivaver::platform
