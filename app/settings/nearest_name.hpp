#pragma once
// How alike two names are, for "did you mean ...?": the edit distance, letter case aside.

#include <cstddef>
#include <optional>
#include <string_view>

namespace vorivaver {

/// Whether `a` and `b` are the same, letter case aside.
bool same_name(std::string_view a, std::string_view b);

/// The edits (a character inserted, removed or replaced, or two neighbours swapped) that
/// make `a` into `b`, letter case aside.
std::size_t name_distance(std::string_view a, std::string_view b);

/// `name_distance(given, declared)` when it is small for names that long (at most a third of
/// the longer name, and 1 for any), so that `given` may well be a slip for `declared`.
std::optional<std::size_t> near_name_distance(std::string_view given, std::string_view declared);

}  // namespace vorivaver
