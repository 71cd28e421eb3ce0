#pragma once
// Settings declared once. A declaration names a key of the settings file, the field it
// fills, how its value is read (a kind of value from setting_kinds.hpp, or a table of its
// own) and the texts people read about it; the reader, the template and the settings
// reference are all made from the same declarations (settings_declared.hpp holds the
// program's).
//
// Tables of the file, each a Reader of what it fills:
//   Table<T>      a table of declared keys, each filling one field of T;
//   FreeKeys<V>   a table of keys the user names ([dead_zone.parameters], [shape."ID"]),
//                 each entry one V (a kind of value, or a Table), in a map or, where the
//                 file's order counts ([profile.NAME]), a FileOrdered;
//   TableList<V>  an array of tables ([[binding]]), each one V;
//   Said<T>       a field std::optional<T>, empty while the file does not give it (a
//                 profile's own copy of a base table, the language the file chose);
//   OneRow<T>     read as another Reader, documented as one row (a profile's copy of a
//                 base table, whose keys the base table's rows tell).
// A Reader reads at any path, so a group of declarations is read again below a prefix the
// same way (profile.NAME.dead_zone with the Table of dead_zone).
//
// Reading never throws: a value of the wrong kind, out of range or unknown is refused alone
// with its line, keeping its earlier value (or its default), and the rest applies.

#include "settings/file_value.hpp"

#include <algorithm>
#include <concepts>
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace vorivaver {

/// One setting that was not taken, or taken in part.
struct RefusedSetting {
    std::size_t line = 0;  ///< where the file gives it, from 1
    std::string setting;   ///< its TOML path, e.g. `dead_zone.sticks`, printable
    std::string reason;    ///< e.g. "must be a number from 0 to 0.9, not 1.5"
    std::string kept;      ///< the value it keeps, as TOML text; empty when nothing stays

    friend bool operator==(const RefusedSetting&, const RefusedSetting&) = default;
};

namespace setting {

// ---- texts for the log ----

/// A key or text of the file as a log line shows it: printable, and short.
std::string shown(std::string_view text);
/// `shown` in double quotes.
std::string quoted(std::string_view text);
/// What a value is, for "must be ..., not {described}": a number or a text itself, else its kind.
std::string described(const FileValue& value);
/// The path of the declared `key` in the table at `table` ("" for the file's top level).
std::string key_path(std::string_view table, std::string_view key);
/// The path of a key the user names, always in quotes: `dead_zone.parameters."Axis 4"`.
std::string free_key_path(std::string_view table, std::string_view key);

// ---- texts for people ----

/// What people read about one declaration.
struct Docs {
    /// The template's comment lines, without "# ": above a key; below a table's header.
    std::vector<std::string_view> comment;
    /// The settings reference's meaning of a key (of a table of free keys: of its entries).
    std::string_view meaning;
    /// What the template and the reference's TOML show as the key's value, in place of its
    /// default (of a key that has none, or whose default is no good example).
    std::string_view example;
};

/// The declarations as the template and the settings reference show them, in their order.
struct Documentation {
    struct Line {
        std::string text;
        bool setting = false;  ///< "name = value" rather than a comment
    };
    struct Table {
        std::string header;    ///< its TOML path; empty for the file's top level
        bool example = false;  ///< an example of a table the user names: its header commented out too
        bool list = false;     ///< an element of an array of tables: [[header]]
        std::vector<Line> lines;
    };
    struct Row {
        std::string setting;                 ///< its TOML path, "ID" standing for a key the user names
        std::optional<std::string> initial;  ///< as TOML text; none for a key the user names
        std::string_view meaning;
    };
    std::vector<Table> tables;
    std::vector<Row> rows;
};

/// Where a setting is documented: its path in the template and in the reference (the two
/// differ below a table the user names: `shape."LStickX"` against `shape."ID"`).
struct DocumentedAt {
    std::string in_template;
    std::string in_reference;
    bool example = false;
    bool list = false;

    /// A key or table within it (within an example, an example too).
    DocumentedAt child(std::string_view name) const {
        return {key_path(in_template, name), key_path(in_reference, name), example, false};
    }
};

// ---- reading ----

/// A declared key as a key that is no setting is compared with: the path of its table, its
/// name, and whether it would take the value given.
struct DeclaredName {
    std::string table;
    std::string_view name;
    std::function<bool(const FileValue&)> fits;
};
using DeclaredNames = std::vector<DeclaredName>;

/// One reading of a file: what it refused, and the declared names a key that is no setting
/// is compared with ("did you mean window.language?").
class Reading {
public:
    explicit Reading(const DeclaredNames& declared) : declared_(declared) {}

    void refuse(const FileValue& at, std::string setting, std::string reason, std::string kept);
    /// `key` of the table at `table` is no setting. `neighbours` are that table's own keys
    /// (their `table` empty); `at`, `key` and `neighbours` must outlive `finish`.
    void unknown(const FileValue& at, std::string_view table, std::string_view key, const DeclaredNames& neighbours);

    /// The first `listed` refusals in the order of the file, a key that is no setting with
    /// the declared name nearest to it when one is near; `unlisted` counts the rest.
    std::vector<RefusedSetting> finish(std::size_t listed, std::size_t& unlisted);

private:
    struct Unknown {
        const FileValue* value;
        std::size_t table;  // in tables_
        std::string_view key;
        const DeclaredNames* neighbours;
    };
    struct Entry {
        RefusedSetting refused;
        std::optional<Unknown> unknown;
    };
    std::optional<std::string> nearest(const Unknown& unknown) const;

    const DeclaredNames& declared_;
    std::vector<Entry> entries_;
    std::vector<std::string> tables_;  // the paths of the tables with unknown keys, each once
};

/// Reads one T from a value of the file.
template <typename T>
class Reader {
public:
    virtual ~Reader() = default;
    /// Reads `value`, the setting at `path`. Taken: true, and `into` is what it gives (a part
    /// left out gets a refusal too). Refused: false, with a refusal, and `into` is
    /// `*earlier` (left as it is without an earlier value).
    virtual bool read(const FileValue& value, const T* earlier, T& into, const std::string& path,
                      Reading& reading) const = 0;
    /// Whether `value` would be taken whole.
    virtual bool fits(const FileValue& value) const = 0;
    /// `value` as a refusal's "it stays ...".
    virtual std::string kept(const T& value) const = 0;
    /// Adds the setting `name` at `at`, whose default is `initial`, to `out`.
    virtual void document(const DocumentedAt& at, std::string_view name, const T& initial, const Docs& docs,
                          Documentation& out) const = 0;
    /// Whether it is a table of its own, documented after the other keys of its table.
    virtual bool is_table() const { return true; }
    /// Adds the declared keys within it, its path being `path`.
    virtual void name_within(const std::string& /*path*/, DeclaredNames& /*names*/) const {}
};

template <typename T>
using ReaderOf = std::shared_ptr<const Reader<T>>;

/// A value refused whole: the earlier one stays.
template <typename T>
bool refuse_whole(const FileValue& value, const T* earlier, T& into, const std::string& path, Reading& reading,
                  std::string reason) {
    if (earlier) into = *earlier;
    reading.refuse(value, path, std::move(reason), earlier ? "as before" : "");
    return false;
}

/// What a kind of value makes of a value of the file.
template <typename V>
struct Taken {
    std::optional<V> value;  ///< nothing: refused
    std::string left_out;    ///< with a value: what of it was left out, and why
};

/// A kind of value (setting_kinds.hpp): takes a value, says what it needs ("must be {needed},
/// not ...") and writes a value for the log (`shown`) and as TOML (`toml`).
template <typename K>
concept Kind = requires(const K kind, const FileValue& value, const typename K::Value& held) {
    { kind.take(value) } -> std::same_as<Taken<typename K::Value>>;
    { kind.needed() } -> std::convertible_to<std::string>;
    { kind.shown(held) } -> std::convertible_to<std::string>;
    { kind.toml(held) } -> std::convertible_to<std::string>;
};

/// A key with a value of kind K.
template <Kind K>
class Scalar final : public Reader<typename K::Value> {
public:
    using Value = typename K::Value;
    explicit Scalar(K kind) : kind_(std::move(kind)) {}

    bool read(const FileValue& value, const Value* earlier, Value& into, const std::string& path,
              Reading& reading) const override {
        Taken<Value> taken = kind_.take(value);
        if (taken.value) {
            into = std::move(*taken.value);
            if (!taken.left_out.empty()) reading.refuse(value, path, std::move(taken.left_out), "");
            return true;
        }
        if (earlier) into = *earlier;
        reading.refuse(value, path, "must be " + std::string(kind_.needed()) + ", not " + described(value),
                       earlier ? kept(*earlier) : "");
        return false;
    }
    bool fits(const FileValue& value) const override {
        const Taken<Value> taken = kind_.take(value);
        return taken.value && taken.left_out.empty();
    }
    std::string kept(const Value& value) const override { return kind_.shown(value); }
    void document(const DocumentedAt& at, std::string_view name, const Value& initial, const Docs& docs,
                  Documentation& out) const override {
        if (out.tables.empty()) out.tables.emplace_back();
        auto& lines = out.tables.back().lines;
        for (const std::string_view line : docs.comment) lines.push_back({std::string(line), false});
        // A kind writes no TOML for a value it has none for (a key not given): "none".
        const std::string value = kind_.toml(initial);
        lines.push_back({std::string(name) + " = " + (docs.example.empty() ? value : std::string(docs.example)), true});
        out.rows.push_back({at.in_reference, value.empty() ? std::nullopt : std::optional<std::string>(value),
                            docs.meaning});
    }
    bool is_table() const override { return false; }

private:
    K kind_;
};

/// One declared key of a table that fills a T: its name, the field and how it is read.
template <typename T>
class Key {
public:
    /// A key read by `reader` (a table of its own, say).
    template <typename Field>
    Key(std::string_view name, Field T::*field, std::type_identity_t<ReaderOf<Field>> reader, Docs docs = {})
        : name_(name), docs_(std::move(docs)), table_(reader->is_table()) {
        read_ = [field, reader](const FileValue& value, const T* earlier, T& into, const std::string& path,
                                Reading& reading) {
            return reader->read(value, earlier ? &(earlier->*field) : nullptr, into.*field, path, reading);
        };
        fits_ = [reader](const FileValue& value) { return reader->fits(value); };
        document_ = [field, reader](const DocumentedAt& at, std::string_view name, const T& initial, const Docs& docs,
                                    Documentation& out) { reader->document(at, name, initial.*field, docs, out); };
        name_within_ = [reader](const std::string& path, DeclaredNames& names) { reader->name_within(path, names); };
    }
    /// A key with a value of a kind.
    template <Kind K>
    Key(std::string_view name, typename K::Value T::*field, K kind, Docs docs = {})
        : Key(name, field, ReaderOf<typename K::Value>(std::make_shared<const Scalar<K>>(std::move(kind))),
              std::move(docs)) {}

    /// A key a table of T may not hold, refused with `reason` wherever it is given (a table
    /// of the base file that a profile may not replace); neither documented nor offered as
    /// "did you mean".
    static Key refused(std::string_view name, std::string reason) {
        Key key;
        key.name_ = name;
        key.offered_ = false;
        key.read_ = [reason = std::move(reason)](const FileValue& value, const T*, T&, const std::string& path,
                                                 Reading& reading) {
            reading.refuse(value, path, reason, "");
            return false;
        };
        key.fits_ = [](const FileValue&) { return false; };
        key.document_ = [](const DocumentedAt&, std::string_view, const T&, const Docs&, Documentation&) {};
        key.name_within_ = [](const std::string&, DeclaredNames&) {};
        return key;
    }

    /// A key every table of T must give: one without it is refused whole.
    Key required() && {
        required_ = true;
        return std::move(*this);
    }
    /// A key taken only where `applies` holds for what the table's other keys gave (a key of
    /// one action of a binding); refused with `reason` elsewhere.
    Key only_when(std::function<bool(const T&)> applies, std::string reason) && {
        applies_ = std::move(applies);
        not_applying_ = std::move(reason);
        return std::move(*this);
    }

    std::string_view name() const { return name_; }
    /// Whether "did you mean" may offer it.
    bool offered() const { return offered_; }
    bool is_required() const { return required_; }
    bool depends() const { return static_cast<bool>(applies_); }
    bool applies_to(const T& read) const { return !applies_ || applies_(read); }
    const std::string& not_applying() const { return not_applying_; }
    bool is_table() const { return table_; }
    const std::function<bool(const FileValue&)>& fits() const { return fits_; }

    bool read(const FileValue& value, const T* earlier, T& into, const std::string& path, Reading& reading) const {
        return read_(value, earlier, into, path, reading);
    }
    /// Adds this key of the table at `table`, whose default is `initial`, to `out`.
    void document(const DocumentedAt& table, const T& initial, Documentation& out) const {
        document_(table.child(name_), name_, initial, docs_, out);
    }
    void name_within(const std::string& path, DeclaredNames& names) const { name_within_(path, names); }

private:
    Key() = default;

    std::string_view name_;
    Docs docs_;
    bool table_ = false;
    bool offered_ = true;
    bool required_ = false;
    std::function<bool(const T&)> applies_;
    std::string not_applying_;
    std::function<bool(const FileValue&, const T*, T&, const std::string&, Reading&)> read_;
    std::function<bool(const FileValue&)> fits_;
    std::function<void(const DocumentedAt&, std::string_view, const T&, const Docs&, Documentation&)> document_;
    std::function<void(const std::string&, DeclaredNames&)> name_within_;
};

/// A table of declared keys that fills a T: every key it gives is read by its declaration,
/// every other key of T keeps its default, and a key no declaration names is refused.
template <typename T>
class Table final : public Reader<T> {
public:
    explicit Table(std::vector<Key<T>> keys) : keys_(std::move(keys)) {
        for (const Key<T>& key : keys_) {
            if (key.offered()) neighbours_.push_back({"", key.name(), key.fits()});
        }
    }
    Table(const Table&) = delete;
    Table& operator=(const Table&) = delete;

    bool read(const FileValue& value, const T* earlier, T& into, const std::string& path,
              Reading& reading) const override {
        if (value.kind != FileValue::Kind::table)
            return refuse_whole(value, earlier, into, path, reading,
                                "must be a table ([" + path + "]), not " + described(value));
        for (const Key<T>& key : keys_) {
            if (key.is_required() && !gives(value, key.name()))
                return refuse_whole(value, earlier, into, path, reading, "lacks " + std::string(key.name()));
        }
        T read{};
        // Keys that apply only with what others gave are read after the others.
        for (const bool dependent : {false, true}) {
            for (const FileValue::Entry& entry : value.entries) {
                const Key<T>* key = find(entry.key);
                if (!key) {
                    if (!dependent) reading.unknown(entry.value, path, entry.key, neighbours_);
                    continue;
                }
                if (key->depends() != dependent) continue;
                const std::string at = key_path(path, entry.key);
                if (key->applies_to(read))
                    key->read(entry.value, earlier, read, at, reading);
                else
                    reading.refuse(entry.value, at, key->not_applying(), "");
            }
        }
        into = std::move(read);
        return true;
    }
    bool fits(const FileValue& value) const override { return value.kind == FileValue::Kind::table; }
    std::string kept(const T&) const override { return "as before"; }
    void document(const DocumentedAt& at, std::string_view, const T& initial, const Docs& docs,
                  Documentation& out) const override {
        if (!at.in_template.empty()) {
            out.tables.push_back({at.in_template, at.example, at.list, {}});
            for (const std::string_view line : docs.comment) out.tables.back().lines.push_back({std::string(line), false});
        }
        for (const bool tables : {false, true}) {
            for (const Key<T>& key : keys_) {
                if (key.is_table() == tables) key.document(at, initial, out);
            }
        }
    }
    void name_within(const std::string& path, DeclaredNames& names) const override {
        for (const Key<T>& key : keys_) {
            if (!key.offered()) continue;
            names.push_back({path, key.name(), key.fits()});
            key.name_within(key_path(path, key.name()), names);
        }
    }

private:
    const Key<T>* find(std::string_view name) const {
        for (const Key<T>& key : keys_) {
            if (key.name() == name) return &key;
        }
        return nullptr;
    }
    static bool gives(const FileValue& table, std::string_view name) {
        for (const FileValue::Entry& entry : table.entries) {
            if (entry.key == name) return true;
        }
        return false;
    }

    std::vector<Key<T>> keys_;
    DeclaredNames neighbours_;
};

/// A table of keys the user names, each entry a V, filling a Map: a std::map by default,
/// or a FileOrdered (file_ordered.hpp) where the file's order counts. Entries are read in
/// the file's order; one refused whole keeps the earlier entry of its key, if there was one.
template <typename V, typename Map = std::map<std::string, V, std::less<>>>
class FreeKeys final : public Reader<Map> {
public:
    struct Options {
        /// Which keys may be named; others are refused with `key_refused`. Empty: any.
        std::function<bool(std::string_view)> key_taken;
        std::string_view key_refused;
        /// What stands for a key in the reference.
        std::string_view placeholder = "\"ID\"";
        /// A key for the template's example of an entry; none: the template has the table's
        /// header and comment alone.
        std::string_view example;
        /// The most entries taken; those after are refused. 0: no bound.
        std::size_t most = 0;
    };

    explicit FreeKeys(ReaderOf<V> entry, Options options = {}) : entry_(std::move(entry)), options_(std::move(options)) {}

    bool read(const FileValue& value, const Map* earlier, Map& into, const std::string& path,
              Reading& reading) const override {
        if (value.kind != FileValue::Kind::table)
            return refuse_whole(value, earlier, into, path, reading,
                                "must be a table ([" + path + "]), not " + described(value));
        // The parser keeps a table's keys sorted; the file's order is that of their lines.
        std::vector<const FileValue::Entry*> in_order;
        in_order.reserve(value.entries.size());
        for (const FileValue::Entry& entry : value.entries) in_order.push_back(&entry);
        std::stable_sort(in_order.begin(), in_order.end(), [](const FileValue::Entry* a, const FileValue::Entry* b) {
            return a->value.line < b->value.line;
        });
        Map read;
        std::size_t entries = 0;
        for (const FileValue::Entry* entry : in_order) {
            const std::string at = free_key_path(path, entry->key);
            if (options_.most > 0 && ++entries > options_.most) {
                reading.refuse(entry->value, at, "is one entry more than " + std::to_string(options_.most) +
                                                     " in [" + path + "]: it is left out", "");
                continue;
            }
            const V* kept = nullptr;
            if (earlier) {
                if (const auto found = earlier->find(entry->key); found != earlier->end()) kept = &found->second;
            }
            V taken{};
            if (options_.key_taken && !options_.key_taken(entry->key)) {
                reading.refuse(entry->value, at, std::string(options_.key_refused), kept ? entry_->kept(*kept) : "");
                if (kept) read.emplace(entry->key, *kept);
            } else if (entry_->read(entry->value, kept, taken, at, reading) || kept) {
                read.emplace(entry->key, std::move(taken));
            }
        }
        into = std::move(read);
        return true;
    }
    bool fits(const FileValue& value) const override { return value.kind == FileValue::Kind::table; }
    std::string kept(const Map&) const override { return "as before"; }
    void document(const DocumentedAt& at, std::string_view, const Map&, const Docs& docs,
                  Documentation& out) const override {
        if (options_.example.empty()) {
            out.tables.push_back({at.in_template, at.example, at.list, {}});
            for (const std::string_view line : docs.comment) out.tables.back().lines.push_back({std::string(line), false});
            out.rows.push_back({key_path(at.in_reference, options_.placeholder), std::nullopt, docs.meaning});
            return;
        }
        const DocumentedAt entry{key_path(at.in_template, options_.example),
                                 key_path(at.in_reference, options_.placeholder), true, at.list};
        entry_->document(entry, options_.example, V{}, docs, out);
    }

private:
    ReaderOf<V> entry_;
    Options options_;
};

/// An array of tables, each a V; element N (from 1) is read at `path[N]` against the
/// earlier element N, and one refused whole without an earlier element is left out.
template <typename V>
class TableList final : public Reader<std::vector<V>> {
public:
    explicit TableList(ReaderOf<V> element) : element_(std::move(element)) {}

    bool read(const FileValue& value, const std::vector<V>* earlier, std::vector<V>& into, const std::string& path,
              Reading& reading) const override {
        if (!fits(value))
            return refuse_whole(value, earlier, into, path, reading,
                                "must be tables ([[" + path + "]]), not " + described(value));
        std::vector<V> read;
        for (std::size_t i = 0; i < value.items.size(); ++i) {
            const V* kept = earlier && i < earlier->size() ? &(*earlier)[i] : nullptr;
            V taken{};
            if (element_->read(value.items[i], kept, taken, path + "[" + std::to_string(i + 1) + "]", reading) || kept)
                read.push_back(std::move(taken));
        }
        into = std::move(read);
        return true;
    }
    bool fits(const FileValue& value) const override {
        if (value.kind != FileValue::Kind::list) return false;
        for (const FileValue& item : value.items) {
            if (item.kind != FileValue::Kind::table) return false;
        }
        return true;
    }
    std::string kept(const std::vector<V>&) const override { return "as before"; }
    void document(const DocumentedAt& at, std::string_view name, const std::vector<V>&, const Docs& docs,
                  Documentation& out) const override {
        element_->document({at.in_template, at.in_reference, true, true}, name, V{}, docs, out);
    }

private:
    ReaderOf<V> element_;
};

/// A field that stays empty while the file does not give it; read by `inner` against the
/// earlier value, else `initial`, which the template and reference show.
template <typename T>
class Said final : public Reader<std::optional<T>> {
public:
    explicit Said(ReaderOf<T> inner, T initial = {}) : inner_(std::move(inner)), initial_(std::move(initial)) {}

    bool read(const FileValue& value, const std::optional<T>* earlier, std::optional<T>& into, const std::string& path,
              Reading& reading) const override {
        const T& base = earlier && *earlier ? **earlier : initial_;
        T taken = base;
        if (inner_->read(value, &base, taken, path, reading)) {
            into = std::move(taken);
            return true;
        }
        into = earlier ? *earlier : std::nullopt;
        return false;
    }
    bool fits(const FileValue& value) const override { return inner_->fits(value); }
    std::string kept(const std::optional<T>& value) const override { return inner_->kept(value.value_or(initial_)); }
    void document(const DocumentedAt& at, std::string_view name, const std::optional<T>& initial, const Docs& docs,
                  Documentation& out) const override {
        inner_->document(at, name, initial.value_or(initial_), docs, out);
    }
    bool is_table() const override { return inner_->is_table(); }
    void name_within(const std::string& path, DeclaredNames& names) const override { inner_->name_within(path, names); }

private:
    ReaderOf<T> inner_;
    T initial_;
};

/// A value read by `inner`, documented as one row of its own (at its path, then `key`
/// when given: `"ID"` for a table of keys the user names) and, in the template, its comment
/// lines alone: a profile's copy of a base table, whose keys the base table's rows tell.
template <typename T>
class OneRow final : public Reader<T> {
public:
    explicit OneRow(ReaderOf<T> inner, std::string_view key = {}) : inner_(std::move(inner)), key_(key) {}

    bool read(const FileValue& value, const T* earlier, T& into, const std::string& path,
              Reading& reading) const override {
        return inner_->read(value, earlier, into, path, reading);
    }
    bool fits(const FileValue& value) const override { return inner_->fits(value); }
    std::string kept(const T& value) const override { return inner_->kept(value); }
    void document(const DocumentedAt& at, std::string_view, const T&, const Docs& docs,
                  Documentation& out) const override {
        if (out.tables.empty()) out.tables.emplace_back();
        for (const std::string_view line : docs.comment) out.tables.back().lines.push_back({std::string(line), false});
        out.rows.push_back({key_.empty() ? at.in_reference : key_path(at.in_reference, key_), std::nullopt, docs.meaning});
    }
    bool is_table() const override { return inner_->is_table(); }
    void name_within(const std::string& path, DeclaredNames& names) const override { inner_->name_within(path, names); }

private:
    ReaderOf<T> inner_;
    std::string_view key_;
};

}  // namespace setting
}  // namespace vorivaver
