#include "files/kept_token.hpp"

#include "constants.hpp"
#include "files/token_store.hpp"

namespace vorivaver {

std::optional<std::string> KeptToken::load() {
    if (in_memory_) return in_memory_;
    return read_file(TOKEN_FILE);
}

void KeptToken::store(const std::string& token) {
    if (write_file(TOKEN_FILE, token))
        in_memory_.reset();
    else
        in_memory_ = token;
}

void KeptToken::discard() {
    if (in_memory_)
        in_memory_.reset();
    else
        remove_file(TOKEN_FILE);
}

}  // namespace vorivaver
