/*
 * Turns values of the settings file into typed settings and back into text. Each take() checks one
 * FileValue and returns an empty Taken when it does not fit; needed() then words what would have
 * fitted. The shown() texts are for people and may be shortened, while the toml() texts are whole
 * and meant to be read back. Kinds build on each other: the optional and zero-or-number kinds pass
 * their work to Number, and AnyValue writes its reals through it.
 */
#include "settings/setting_kinds.hpp"

#include "ombrixapi/json_text.hpp"
#include "ombrixapi/printable_text.hpp"

#include <algorithm>
#include <cmath>
#include <optional>

namespace vorivaver::setting {
namespace {

// A TOML basic string; printable_text's escapes of control characters are TOML's too (the
// texts are UTF-8, as TOML's are, so it writes no \xNN).
std::string toml_text(std::string_view text) {
    std::string escaped = "\"";
    for (const char c : text) {
        // Escaped before printable_text runs, so that the backslashes it writes for control
        // characters are not doubled.
        if (c == '"' || c == '\\') escaped += '\\';
        escaped += c;
    }
    return ombrixapi::printable_text(escaped) + '"';
}

// A TOML key: bare where TOML allows it, else quoted.
std::string toml_key(std::string_view key) {
    // The empty key needs its own test: all_of is true for no characters, and TOML has no empty
    // bare key.
    const bool bare = !key.empty() && std::all_of(key.begin(), key.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
    });
    return bare ? std::string(key) : toml_text(key);
}

// Works down through lists and tables, and one part without a JSON form, such as a date deep
// inside, makes the whole value none. Nothing is dropped silently.
std::optional<boost::json::value> json_of(const FileValue& value) {
    switch (value.kind) {
        case FileValue::Kind::text: return boost::json::value(value.text);
        case FileValue::Kind::integer: return boost::json::value(value.integer);
        case FileValue::Kind::real:
            // JSON has no way to write infinity or NaN.
            if (!std::isfinite(value.real)) return std::nullopt;
            return boost::json::value(value.real);
        case FileValue::Kind::flag: return boost::json::value(value.flag);
        case FileValue::Kind::date: return std::nullopt;
        case FileValue::Kind::list: {
            boost::json::array array;
            for (const FileValue& item : value.items) {
                auto json = json_of(item);
                if (!json) return std::nullopt;
                array.push_back(std::move(*json));
            }
            return boost::json::value(std::move(array));
        }
        case FileValue::Kind::table: {
            boost::json::object object;
            for (const FileValue::Entry& entry : value.entries) {
                auto json = json_of(entry.value);
                if (!json) return std::nullopt;
                object[entry.key] = std::move(*json);
            }
            return boost::json::value(std::move(object));
        }
    }
    return std::nullopt;
}

}  // namespace

Taken<std::string> Text::take(const FileValue& value) const {
    // The size counts bytes, not characters, and a text of exactly `most` bytes is still taken.
    if (value.kind != FileValue::Kind::text || value.text.size() > most) return {};
    return {value.text, {}};
}

std::string Text::needed() const { return "a text in quotes of at most " + std::to_string(most) + " bytes"; }

std::string Text::toml(const std::string& text) const { return toml_text(text); }

Taken<boost::json::value> AnyValue::take(const FileValue& value) const { return {json_of(value), {}}; }

std::string AnyValue::shown(const boost::json::value& value) const { return setting::shown(ombrixapi::to_json_text(value)); }

std::string AnyValue::toml(const boost::json::value& value) const {
    if (const auto* text = value.if_string()) return toml_text(*text);
    if (const auto* whole = value.if_int64()) return std::to_string(*whole);
    // The default Number has a range of 0 to 0, which does not matter here: toml() only formats.
    // The real 2.0 comes out as "2.0" and so stays a real when read back.
    if (const auto* real = value.if_double()) return Number{}.toml(*real);
    if (const auto* flag = value.if_bool()) return *flag ? "true" : "false";
    std::string text;
    if (const auto* array = value.if_array()) {
        for (const auto& item : *array) text += (text.empty() ? "" : ", ") + toml(item);
        return "[" + text + "]";
    }
    if (const auto* object = value.if_object()) {
        // Keys go through toml_key, so one with a space or a dot is quoted and is not read as a
        // dotted key.
        for (const auto& [key, item] : *object) text += (text.empty() ? "" : ", ") + toml_key(key) + " = " + toml(item);
        return "{ " + text + " }";
    }
    return {};
}

Taken<double> Number::take(const FileValue& value) const {
    double number = 0.0;
    if (value.kind == FileValue::Kind::integer)
        number = static_cast<double>(value.integer);
    else if (value.kind == FileValue::Kind::real)
        number = value.real;
    else
        return {};
    // Written as a negated "inside" test on purpose: comparisons with NaN are false, so testing
    // for "outside" would let it pass.
    if (!(number >= min && number <= max)) return {};  // NaN fails too
    return {number, {}};
}

std::string Number::needed() const {
    // The ends as people write them: "from 0 to 5".
    const auto end = [this](double value) {
        std::string text = shown(value);
        // With this, an end of 5.0 reads as "5" whether or not shown() wrote the point.
        if (text.ends_with(".0")) text.resize(text.size() - 2);
        return text;
    };
    return "a number from " + end(min) + " to " + end(max);
}

std::string Number::shown(double value) const { return ombrixapi::format_real(value); }

std::string Number::toml(double value) const {
    std::string text = shown(value);
    // A whole number written without a point would read back as an integer.
    if (text.find_first_of(".eEna") == std::string::npos) text += ".0";
    return text;
}

Taken<OptionalNumber::Value> OptionalNumber::take(const FileValue& value) const {
    Taken<double> taken = number.take(value);
    // Value is itself optional, so a refusal has to be returned as an empty Taken; a value that
    // was taken is never none.
    if (!taken.value) return {};
    return {Value(*taken.value), {}};
}

Taken<double> ZeroOrNumber::take(const FileValue& value) const {
    // Zero is accepted before the range is looked at, as it may lie outside: with 5 to 120, 0 is
    // taken and 3 is refused.
    const bool zero = (value.kind == FileValue::Kind::integer && value.integer == 0) ||
                      (value.kind == FileValue::Kind::real && value.real == 0.0);
    if (zero) return {0.0, {}};
    return number.take(value);
}

Taken<bool> Flag::take(const FileValue& value) const {
    if (value.kind != FileValue::Kind::flag) return {};
    return {value.flag, {}};
}

Taken<TextList::Value> TextList::take(const FileValue& value) const {
    if (value.kind == FileValue::Kind::text) return {Value{value.text}, {}};
    if (value.kind != FileValue::Kind::list) return {};
    // The whole list is checked, the entries beyond `most` too: one number among the texts refuses
    // all of it.
    for (const FileValue& item : value.items) {
        if (item.kind != FileValue::Kind::text) return {};
    }
    Taken<Value> taken{Value{}, {}};
    const std::size_t count = std::min(value.items.size(), most);
    taken.value->reserve(count);
    for (std::size_t i = 0; i < count; ++i) taken.value->push_back(value.items[i].text);
    // Too long a list is cut, not refused. With `most` at 64, a list of 70 keeps its first 64 and
    // left_out tells of the 70.
    if (value.items.size() > most) {
        taken.left_out = "holds " + std::to_string(value.items.size()) + " entries, more than " +
                         std::to_string(most) + ": those after the first " + std::to_string(most) + " are left out";
    }
    return taken;
}

std::string TextList::needed() const { return "a list of " + std::string(what) + " in quotes"; }

std::string TextList::shown(const Value& list) const {
    // A kept list can be long: the log shows its first few.
    constexpr std::size_t SHOWN = 3;
    std::string text = "[";
    for (std::size_t i = 0; i < list.size() && i < SHOWN; ++i) {
        if (i > 0) text += ", ";
        text += quoted(list[i]);
    }
    // Five texts are shown as three, then ", ... 2 more".
    if (list.size() > SHOWN) text += ", ... " + std::to_string(list.size() - SHOWN) + " more";
    return text + "]";
}

std::string TextList::toml(const Value& list) const {
    std::string text = "[";
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (i > 0) text += ", ";
        text += toml_text(list[i]);
    }
    return text + "]";
}

std::string choice_texts(const std::vector<std::string_view>& texts) {
    std::string text;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        // The last text is joined with "or", the earlier ones with commas; two texts get "or"
        // alone.
        if (i > 0) text += i + 1 == texts.size() ? " or " : ", ";
        text += '"' + std::string(texts[i]) + '"';
    }
    return text;
}

}  // namespace vorivaver::setting
