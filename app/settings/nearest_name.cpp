#include "settings/nearest_name.hpp"

#include <algorithm>
#include <vector>

namespace vorivaver {
namespace {

char folded(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

bool same_name(std::string_view a, std::string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) { return folded(x) == folded(y); });
}

std::size_t name_distance(std::string_view a, std::string_view b) {
    // Three rows of the table of distances between the beginnings of a and b.
    std::vector<std::size_t> before(b.size() + 1), last(b.size() + 1), row(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j) last[j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        row[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const bool same = folded(a[i - 1]) == folded(b[j - 1]);
            row[j] = std::min({last[j] + 1, row[j - 1] + 1, last[j - 1] + (same ? 0 : 1)});
            if (i > 1 && j > 1 && folded(a[i - 1]) == folded(b[j - 2]) && folded(a[i - 2]) == folded(b[j - 1]))
                row[j] = std::min(row[j], before[j - 2] + 1);
        }
        std::swap(before, last);
        std::swap(last, row);
    }
    return last[b.size()];
}

std::optional<std::size_t> near_name_distance(std::string_view given, std::string_view declared) {
    const std::size_t most = std::max<std::size_t>(1, std::max(given.size(), declared.size()) / 3);
    // A length apart by more than that is as far, and a long key is never compared whole.
    const std::size_t apart = given.size() > declared.size() ? given.size() - declared.size() : declared.size() - given.size();
    if (apart > most) return std::nullopt;
    const std::size_t distance = name_distance(given, declared);
    if (distance > most) return std::nullopt;
    return distance;
}

}  // namespace vorivaver
