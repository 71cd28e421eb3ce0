#pragma once
// gamecontrollerdb.txt in the data folder: game controller mappings the user adds (the
// community database, say). It is outside input: read as the token is (no link followed, no
// FIFO waited on, at most MAPPINGS_FILE_LIMIT bytes), and only its first MAX_MAPPING_LINES
// mapping lines are taken, as SDL's time to add mappings grows with the square of their number.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace vorivaver {

inline constexpr std::string_view MAPPINGS_FILE = "gamecontrollerdb.txt";
/// The largest file read: room for MAX_MAPPING_LINES lines as long as the community
/// database's (the whole of which is about half a MiB).
inline constexpr std::size_t MAPPINGS_FILE_LIMIT = 8 * 1024 * 1024;
inline constexpr std::size_t MAX_MAPPING_LINES = 20'000;

struct TakenMappings {
    std::string text;           ///< the lines taken, each with its line break
    std::size_t left_out = 0;   ///< the mapping lines after them
};

/// The first `most` mapping lines of `text`; blank lines and comments ("#") are no mapping
/// lines and are left out without being counted.
TakenMappings first_mapping_lines(std::string_view text, std::size_t most);

/// The mapping lines taken from MAPPINGS_FILE in the data folder. Nothing, silently, when
/// there is no such file (or no data folder); nothing and one line why when it cannot be
/// read; one line saying how many were left out when there were more.
std::optional<std::string> read_mappings_file();

}  // namespace vorivaver
