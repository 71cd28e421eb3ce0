#include "settings/declarations.hpp"

#include "settings/nearest_name.hpp"
#include "ombrixapi/json_text.hpp"
#include "ombrixapi/printable_text.hpp"

#include <algorithm>
#include <tuple>

namespace vorivaver::setting {

namespace {

constexpr std::size_t SHOWN_TEXT_LIMIT = 60;

}  // namespace

std::string shown(std::string_view text) {
    std::string result = ombrixapi::printable_text(ombrixapi::whole_characters(text, SHOWN_TEXT_LIMIT));
    if (text.size() > SHOWN_TEXT_LIMIT) result += "...";
    return result;
}

std::string quoted(std::string_view text) { return '"' + shown(text) + '"'; }

std::string described(const FileValue& value) {
    switch (value.kind) {
        case FileValue::Kind::integer: return std::to_string(value.integer);
        case FileValue::Kind::real: return ombrixapi::format_real(value.real);
        case FileValue::Kind::text: return quoted(value.text);
        case FileValue::Kind::table: return "a table";
        case FileValue::Kind::list: return "a list";
        case FileValue::Kind::flag: return "true or false";
        case FileValue::Kind::date: return "a date or time";
    }
    return "something else";
}

std::string key_path(std::string_view table, std::string_view key) {
    return table.empty() ? shown(key) : std::string(table) + "." + shown(key);
}

std::string free_key_path(std::string_view table, std::string_view key) { return std::string(table) + "." + quoted(key); }

void Reading::refuse(const FileValue& at, std::string setting, std::string reason, std::string kept) {
    entries_.push_back({{at.line, std::move(setting), std::move(reason), std::move(kept)}, std::nullopt});
}

void Reading::unknown(const FileValue& at, std::string_view table, std::string_view key,
                      const DeclaredNames& neighbours) {
    // A table with many unknown keys (a flood of them) keeps its path once.
    if (tables_.empty() || tables_.back() != table) tables_.emplace_back(table);
    entries_.push_back({{at.line, key_path(table, key), "is no setting", ""},
                        Unknown{&at, tables_.size() - 1, key, &neighbours}});
}

std::vector<RefusedSetting> Reading::finish(std::size_t listed, std::size_t& unlisted) {
    // Tables keep their keys sorted: the lines follow the file instead.
    std::stable_sort(entries_.begin(), entries_.end(),
                     [](const Entry& a, const Entry& b) { return a.refused.line < b.refused.line; });
    unlisted = entries_.size() > listed ? entries_.size() - listed : 0;
    entries_.resize(entries_.size() - unlisted);
    std::vector<RefusedSetting> refused;
    refused.reserve(entries_.size());
    for (Entry& entry : entries_) {
        if (entry.unknown) {
            if (const auto suggestion = nearest(*entry.unknown)) entry.refused.reason += "; did you mean " + *suggestion + "?";
        }
        refused.push_back(std::move(entry.refused));
    }
    entries_.clear();
    tables_.clear();
    return refused;
}

// A neighbour in the same table first, then the declared name in the table named most alike;
// among names equally near, one that would take the value given.
std::optional<std::string> Reading::nearest(const Unknown& unknown) const {
    struct Candidate {
        std::size_t distance;
        bool misfit;
        std::size_t table_distance;
        std::string path;
        auto rank() const { return std::tie(distance, misfit, table_distance); }
    };
    std::optional<Candidate> best;
    const std::string& table = tables_[unknown.table];
    const auto consider = [&](const DeclaredName& name, bool neighbour) {
        const auto distance = near_name_distance(unknown.key, name.name);
        if (!distance) return;
        Candidate candidate{*distance, !name.fits(*unknown.value), neighbour ? 0 : name_distance(table, name.table),
                            key_path(neighbour ? table : name.table, name.name)};
        if (!best || candidate.rank() < best->rank()) best = std::move(candidate);
    };
    for (const DeclaredName& name : *unknown.neighbours) consider(name, true);
    for (const DeclaredName& name : declared_) consider(name, false);
    if (!best) return std::nullopt;
    return best->path;
}

}  // namespace vorivaver::setting
