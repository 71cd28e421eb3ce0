#pragma once
// Entries the user names, kept in the order the file gives them: where that order means
// something (the first profile that names a model is the one in force), a table of free
// keys fills one of these in place of a map (declarations.hpp, FreeKeys).

#include <algorithm>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vorivaver {

template <typename V>
class FileOrdered {
public:
    using value_type = std::pair<std::string, V>;
    using iterator = typename std::vector<value_type>::iterator;
    using const_iterator = typename std::vector<value_type>::const_iterator;

    iterator begin() { return entries_.begin(); }
    iterator end() { return entries_.end(); }
    const_iterator begin() const { return entries_.begin(); }
    const_iterator end() const { return entries_.end(); }
    std::size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }
    const value_type& operator[](std::size_t index) const { return entries_[index]; }

    const_iterator find(std::string_view key) const {
        return std::find_if(entries_.begin(), entries_.end(), [key](const value_type& entry) { return entry.first == key; });
    }
    /// Adds `value` under `key` after the others, unless `key` is there already.
    void emplace(std::string key, V value) {
        if (find(key) == end()) entries_.emplace_back(std::move(key), std::move(value));
    }

    friend bool operator==(const FileOrdered&, const FileOrdered&) = default;

private:
    std::vector<value_type> entries_;
};

}  // namespace vorivaver
