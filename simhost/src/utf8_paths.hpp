#pragma once
// Paths that arrive as UTF-8 text (in requests, fixtures and on the command line). On
// Windows a `std::filesystem::path` made from a `std::string` reads it in the ANSI code
// page, which mangles or refuses any name outside it.

#include <filesystem>
#include <string>
#include <string_view>

namespace simhost::detail {

/// The path that the UTF-8 text `utf8_path` names.
std::filesystem::path path_of(std::string_view utf8_path);

/// The file name of a UTF-8 path without its extension, as UTF-8: a model's default name.
std::string stem_of(std::string_view utf8_path);

}  // namespace simhost::detail
