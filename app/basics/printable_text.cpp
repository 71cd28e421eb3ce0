/*
 * Escapes host text through ombrixapi; the log form cuts first, so the limit counts raw bytes, not
 * escaped ones.
 */
#include "printable_text.hpp"

#include "bounded_text.hpp"

#include "ombrixapi/utils.hpp"

namespace vorivaver {

std::string printable(std::string_view text) { return ombrixapi::printable_text(text); }

std::string printable_in_log(std::string_view text) { return printable(cut_to_bytes(text, LOGGED_TEXT_LIMIT)); }

}  // namespace vorivaver
