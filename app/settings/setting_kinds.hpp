#pragma once
// The kinds of value a declared setting takes (declarations.hpp): each takes a value of the
// file or says what it needs, and writes its values for the log and as TOML.

#include "settings/declarations.hpp"
#include "settings/nearest_name.hpp"

#include <boost/json/value.hpp>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vorivaver::setting {

/// A number from `min` to `max`; an integer is taken as a real.
struct Number {
    using Value = double;
    double min = 0.0;
    double max = 0.0;

    Taken<double> take(const FileValue& value) const;
    std::string needed() const;                   ///< "a number from 0 to 0.9"
    std::string shown(double value) const;        ///< "0.2", "0"
    std::string toml(double value) const;         ///< "0.2", "0.0"
};

/// A number from `min` to `max` that may be left out: none until the file gives one.
struct OptionalNumber {
    using Value = std::optional<double>;
    Number number;

    Taken<Value> take(const FileValue& value) const;
    std::string needed() const { return number.needed(); }
    std::string shown(const Value& value) const { return value ? number.shown(*value) : "none"; }
    std::string toml(const Value& value) const { return value ? number.toml(*value) : ""; }  ///< none: no TOML
};

/// 0, which turns something off, or a number from `number.min` to `number.max`; an integer
/// is taken as a real.
struct ZeroOrNumber {
    using Value = double;
    Number number;

    Taken<double> take(const FileValue& value) const;
    std::string needed() const { return "0, or " + number.needed(); }  ///< "0, or a number from 5 to 120"
    std::string shown(double value) const { return number.shown(value); }
    std::string toml(double value) const { return number.toml(value); }
};

/// true or false.
struct Flag {
    using Value = bool;

    Taken<bool> take(const FileValue& value) const;
    std::string needed() const { return "true or false"; }
    std::string shown(bool value) const { return value ? "true" : "false"; }
    std::string toml(bool value) const { return shown(value); }
};

/// A list of texts, at most `most` of them (those after are left out, with a refusal); a
/// single text is taken as a list of one.
struct TextList {
    using Value = std::vector<std::string>;
    std::string_view what;  ///< what the texts are: "names or GUIDs"
    std::size_t most = 0;

    Taken<Value> take(const FileValue& value) const;
    std::string needed() const;                   ///< "a list of names or GUIDs in quotes"
    std::string shown(const Value& list) const;   ///< the first few texts, then how many more
    std::string toml(const Value& list) const;
};

/// One text of at most `most` bytes, taken as it is.
struct Text {
    using Value = std::string;
    std::size_t most = 0;

    Taken<std::string> take(const FileValue& value) const;
    std::string needed() const;                            ///< "a text in quotes of at most 1024 bytes"
    std::string shown(const std::string& text) const { return quoted(text); }
    std::string toml(const std::string& text) const;
};

/// Any value but a date, as the JSON that stands for it (a table as an object, a list as an
/// array); a number that is not finite has none.
struct AnyValue {
    using Value = boost::json::value;

    Taken<boost::json::value> take(const FileValue& value) const;
    std::string needed() const { return "a table, list, text, finite number, true or false"; }
    std::string shown(const boost::json::value& value) const;  ///< its JSON text, shortened
    std::string toml(const boost::json::value& value) const;   ///< an inline table, a list, ...
};

/// The texts a Choice knows, "a", "b" or "c" (the log's form of them).
std::string choice_texts(const std::vector<std::string_view>& texts);

/// One of a few texts, whatever their letter case, each standing for a value of E.
template <typename E>
struct Choice {
    using Value = E;
    std::vector<std::pair<std::string_view, E>> texts;

    Taken<E> take(const FileValue& value) const {
        if (value.kind == FileValue::Kind::text) {
            for (const auto& [text, meant] : texts) {
                if (same_name(value.text, text)) return {meant, {}};
            }
        }
        return {};
    }
    std::string needed() const {
        std::vector<std::string_view> all;
        for (const auto& [text, meant] : texts) all.push_back(text);
        return choice_texts(all);
    }
    std::string shown(E value) const {
        for (const auto& [text, meant] : texts) {
            if (meant == value) return '"' + std::string(text) + '"';
        }
        return {};
    }
    std::string toml(E value) const { return shown(value); }
};

}  // namespace vorivaver::setting
