#pragma once
// The connection token across connection tasks: normally the token file, read at each
// connection; when the file could not be written (a data folder that cannot be created or
// written), the registered token is kept in memory for the rest of the run, so the plugin
// never registers again only because it could not store its token.

#include <optional>
#include <string>

namespace vorivaver {

class KeptToken {
public:
    /// The token kept in memory, or else the token file's content (see read_file).
    std::optional<std::string> load();
    /// Writes the token file; when that fails, keeps `token` in memory instead.
    void store(const std::string& token);
    /// Forgets a refused token: the one in memory, or else the token file.
    void discard();

private:
    std::optional<std::string> in_memory_;
};

}  // namespace vorivaver
