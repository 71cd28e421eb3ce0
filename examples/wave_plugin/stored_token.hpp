#pragma once
// The plugin's connection token, kept in a file between runs.

#include <filesystem>
#include <optional>
#include <string>

namespace wave_plugin {

// The token stored in `file`; no value when there is none, or when the file holds no
// usable token (a note says why).
std::optional<std::string> read_token(const std::filesystem::path& file);

// Stores `token` in `file`, readable and writable by its owner alone from the start: the
// token lets any program act as this plugin. A new file takes the old one's place, so a
// symbolic link there is replaced, never written through. Throws std::runtime_error when
// the file cannot be written; the old token then stays as it was.
void write_token(const std::filesystem::path& file, const std::string& token);

}  // namespace wave_plugin
