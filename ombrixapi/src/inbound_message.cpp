#include "inbound_message.hpp"

#include "ombrixapi/json_text.hpp"
#include "ombrixapi/printable_text.hpp"

#include <boost/json/basic_parser_impl.hpp>
#include <boost/json/parse.hpp>
#include <boost/json/parse_options.hpp>

#include <string>

namespace ombrixapi::detail {
namespace {

namespace json = boost::json;

// Follows a parse for what is_plain_response asks: the top-level "Type" and "Data", the last
// of each where a key repeats, as a parsed object keeps them.
class ReplyShape {
public:
    static constexpr std::size_t max_array_size = std::size_t(-1);
    static constexpr std::size_t max_object_size = std::size_t(-1);
    static constexpr std::size_t max_string_size = std::size_t(-1);
    static constexpr std::size_t max_key_size = std::size_t(-1);

    bool plain() const { return is_object_ && type_ == "Response" && data_empty_; }

    bool on_document_begin(json::error_code&) { return true; }
    bool on_document_end(json::error_code&) { return true; }
    bool on_object_begin(json::error_code&) {
        if (depth_ == 0) is_object_ = true;
        if (depth_ == 1) {
            in_data_ = next_ == Member::data;
            member_value(Member::data, true);
        }
        ++depth_;
        return true;
    }
    bool on_object_end(std::size_t, json::error_code&) {
        if (--depth_ == 1) in_data_ = false;
        return true;
    }
    bool on_array_begin(json::error_code&) {
        if (depth_ == 1) member_value(Member::none, false);
        ++depth_;
        return true;
    }
    bool on_array_end(std::size_t, json::error_code&) {
        --depth_;
        return true;
    }
    bool on_key_part(json::string_view part, std::size_t, json::error_code&) {
        if (depth_ == 1) key_.append(part.data(), part.size());
        if (depth_ == 2 && in_data_) data_empty_ = false;  // Data holds a member
        return true;
    }
    bool on_key(json::string_view part, std::size_t size, json::error_code& ec) {
        on_key_part(part, size, ec);
        if (depth_ == 1) {
            next_ = key_ == "Type" ? Member::type : key_ == "Data" ? Member::data : Member::none;
            key_.clear();
            text_.clear();
        }
        return true;
    }
    bool on_string_part(json::string_view part, std::size_t, json::error_code&) {
        if (depth_ == 1 && next_ == Member::type) text_.append(part.data(), part.size());
        return true;
    }
    bool on_string(json::string_view part, std::size_t size, json::error_code& ec) {
        on_string_part(part, size, ec);
        if (depth_ == 1) {
            if (next_ == Member::type) type_ = text_;
            member_value(Member::type, false);
        }
        return true;
    }
    bool on_number_part(json::string_view, json::error_code&) { return true; }
    bool on_int64(std::int64_t, json::string_view, json::error_code&) { return scalar(); }
    bool on_uint64(std::uint64_t, json::string_view, json::error_code&) { return scalar(); }
    bool on_double(double, json::string_view, json::error_code&) { return scalar(); }
    bool on_bool(bool, json::error_code&) { return scalar(); }
    bool on_null(json::error_code&) {
        if (depth_ == 1) member_value(Member::none, true);
        return true;
    }
    bool on_comment_part(json::string_view, json::error_code&) { return true; }
    bool on_comment(json::string_view, json::error_code&) { return true; }

private:
    enum class Member { none, type, data };

    bool scalar() {
        if (depth_ == 1) member_value(Member::none, false);
        return true;
    }
    // A top-level member's value has come: a Type that is no text (unless `kept` says it
    // is the text just read) leaves no type; a Data is empty only when null or an object
    // (which its keys may yet fill).
    void member_value(Member kept, bool data_empty) {
        if (next_ == Member::type && kept != Member::type) type_.clear();
        if (next_ == Member::data) data_empty_ = data_empty;
        next_ = Member::none;
    }

    int depth_ = 0;
    bool is_object_ = false;
    Member next_ = Member::none;  // what the next top-level value is
    std::string key_;             // the top-level key being read
    std::string text_;            // the top-level text being read
    std::string type_;
    bool in_data_ = false;     // within the top-level Data object
    bool data_empty_ = true;   // Data missing, null or {}
};

}  // namespace

InboundMessage read_message(std::string_view text) {
    boost::json::parse_options options;
    options.max_depth = MAX_MESSAGE_NESTING;
    boost::system::error_code error;
    boost::json::value message = boost::json::parse(text, error, {}, options);
    if (error == boost::json::error::too_deep) {
        throw UnreadableMessage("message is nested deeper than " + std::to_string(MAX_MESSAGE_NESTING) + " levels");
    }
    if (error) throw UnreadableMessage("message is not JSON (" + error.message() + ")");
    if (!message.is_object()) throw UnreadableMessage("message is not a JSON object: " + cut_to_bytes(to_json_text(message), LOGGED_TEXT_LIMIT));

    InboundMessage inbound{InboundMessage::Kind::unknown, std::move(message.get_object())};
    const auto* type = inbound.object.if_contains("Type");
    if (type && type->is_string()) {
        const std::string_view kind = type->get_string();
        if (kind == "Response" || kind == "Error") inbound.kind = InboundMessage::Kind::reply;
        if (kind == "Event") inbound.kind = InboundMessage::Kind::event;
    }
    return inbound;
}

}  // namespace ombrixapi::detail

namespace ombrixapi::detail {

bool is_plain_response(std::string_view text) {
    boost::json::parse_options options;
    options.max_depth = MAX_MESSAGE_NESTING;
    boost::json::basic_parser<ReplyShape> parser(options);
    boost::json::error_code error;
    const std::size_t parsed = parser.write_some(false, text.data(), text.size(), error);
    return !error && parsed == text.size() && parser.handler().plain();
}

}  // namespace ombrixapi::detail
