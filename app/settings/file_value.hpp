#pragma once
// A value of the settings file as its parser read it, with the line it stands on: what the
// declared settings (declarations.hpp) are read from, without the TOML parser's headers.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vorivaver {

struct FileValue {
    enum class Kind { table, list, text, integer, real, flag, date };
    struct Entry;

    Kind kind = Kind::table;
    std::size_t line = 0;  ///< from 1
    std::string text;
    std::int64_t integer = 0;
    double real = 0.0;
    bool flag = false;
    std::vector<Entry> entries;    ///< of a table, by key
    std::vector<FileValue> items;  ///< of a list
};

struct FileValue::Entry {
    std::string key;
    FileValue value;
};

}  // namespace vorivaver
