#include "icon_file.hpp"

#include "utf8_paths.hpp"

#include <boost/beast/core/detail/base64.hpp>

#include <array>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string_view>

#ifdef _WIN32
#include <cstdio>
#include <memory>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace simhost::detail {
namespace {

bool is_image(std::string_view bytes) {
    static constexpr std::string_view png("\x89PNG\r\n\x1a\n", 8);
    static constexpr std::string_view jpeg("\xff\xd8\xff", 3);
    return bytes.starts_with(png) || bytes.starts_with(jpeg);
}

std::string system_error_text() { return std::strerror(errno); }

// The whole file, or why not; `bytes` holds it on success.
std::string read_whole_file(const std::string& utf8_path, std::string& bytes) {
#ifdef _WIN32
    // Windows has no FIFOs or devices among its files; what is not a regular file is refused
    // before it is opened.
    const std::filesystem::path path = path_of(utf8_path);
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) return "is not a regular file";
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(_wfopen(path.c_str(), L"rb"), &std::fclose);
    if (!file) return "cannot be opened: " + system_error_text();
    std::array<char, 65536> chunk;
    for (;;) {
        const std::size_t count = std::fread(chunk.data(), 1, chunk.size(), file.get());
        bytes.append(chunk.data(), count);
        if (bytes.size() > MAX_ICON_BYTES) return "is larger than 4 MiB";
        if (count < chunk.size()) break;
    }
    if (std::ferror(file.get())) return "cannot be read: " + system_error_text();
    return {};
#else
    // Non-blocking, so that opening a FIFO cannot stall the host; a regular file reads as usual.
    const int descriptor = ::open(utf8_path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0) return "cannot be opened: " + system_error_text();
    struct Closer {
        int descriptor;
        ~Closer() { ::close(descriptor); }
    } closer{descriptor};
    struct stat status {};
    if (::fstat(descriptor, &status) != 0) return "cannot be examined: " + system_error_text();
    if (!S_ISREG(status.st_mode)) return "is not a regular file";
    if (status.st_size > static_cast<off_t>(MAX_ICON_BYTES)) return "is larger than 4 MiB";
    std::array<char, 65536> chunk;
    for (;;) {
        const ssize_t count = ::read(descriptor, chunk.data(), chunk.size());
        if (count < 0 && errno == EINTR) continue;
        if (count < 0) return "cannot be read: " + system_error_text();
        if (count == 0) break;
        bytes.append(chunk.data(), static_cast<std::size_t>(count));
        // Checked as it grows: the file may grow while it is read.
        if (bytes.size() > MAX_ICON_BYTES) return "is larger than 4 MiB";
    }
    return {};
#endif
}

}  // namespace

IconFile read_icon_file(const std::string& utf8_path) {
    std::string bytes;
    if (std::string refusal = read_whole_file(utf8_path, bytes); !refusal.empty()) return {std::nullopt, refusal};
    if (!is_image(bytes)) return {std::nullopt, "is not a PNG or JPEG image"};
    namespace base64 = boost::beast::detail::base64;
    std::string text(base64::encoded_size(bytes.size()), '\0');
    text.resize(base64::encode(text.data(), bytes.data(), bytes.size()));
    return {std::move(text), {}};
}

}  // namespace simhost::detail
