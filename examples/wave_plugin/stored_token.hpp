#pragma once
// The plugin's connection token, kept in a file between runs.

#include <filesystem>
#include <optional>
#include <string>

namespace wave_plugin {

// The token stored in `file`; no value when there is none, or when the file holds no
// usable token (a note says why).
std::optional<std::string> read_token(const std::filesystem::path& file);

// Stores `token` in `file`, readable and writable by its owner alone: the token lets any
// program act as this plugin. Throws std::runtime_error when the file cannot be written.
void write_token(const std::filesystem::path& file, const std::string& token);

}  // namespace wave_plugin
