/*
 * Turns the host's JSON lists into name and path entries, and extends a catalogue with the further
 * lists that bindings need. The requests go out as one batch, and each outcome is matched to its
 * request by index to find the list it fills. A refused request costs only its own list, while a
 * failed batch yields no catalogue at all.
 */
#include "bindings/host_catalogue.hpp"

#include "bindings/refusable_batch.hpp"
#include "ombrixapi/printable_text.hpp"
#include "ombrixapi/log.hpp"

#include <utility>

namespace vorivaver {

// The view points into `entry`'s own string, so it must not be kept longer than that JSON value.
std::string_view text_member(const boost::json::value& entry, std::string_view key) {
    const auto* object = entry.if_object();
    const auto* member = object ? object->if_contains(key) : nullptr;
    return member && member->is_string() ? std::string_view(member->get_string()) : std::string_view();
}

std::vector<ListedEntry> listed_entries(const boost::json::value& list, std::string_view path_key) {
    std::vector<ListedEntry> entries;
    if (const auto* array = list.if_array()) {
        // An entry that lacks a text, or is no object, is kept with empty strings, so the result
        // has as many entries as the list, in the same order.
        for (const auto& entry : *array)
            entries.push_back({std::string(text_member(entry, "Name")), std::string(text_member(entry, path_key))});
    }
    return entries;
}

boost::asio::awaitable<std::optional<HostCatalogue>> safe_complete_catalogue(HostConnection& host,
                                                                             HostCatalogue catalogue,
                                                                             CatalogueNeeds needs) {
    using Method = BindingRequest::Method;
    std::vector<BindingRequest> requests;
    if (needs.expressions) {
        for (const std::string& model : catalogue.models) requests.push_back({.method = Method::get_expressions, .id = model});
    }
    if (needs.registered_items) requests.push_back({.method = Method::get_registered_items});
    if (needs.registered_models) requests.push_back({.method = Method::get_registered_models});
    // `requests` is copied into the call because the loop below still needs it. With two models
    // and registered items wanted, outcomes 0 and 1 are expressions and 2 is the items.
    const auto outcomes = co_await send_refusable(host, requests);
    if (!outcomes) co_return std::nullopt;

    for (std::size_t i = 0; i < requests.size(); ++i) {
        const BindingRequest& request = requests[i];
        const RequestOutcome& outcome = (*outcomes)[i];
        if (!outcome.taken) {
            ombrixapi::log_line("Ombrix Stage refused " + std::string(wire_method(request.method)) +
                                (request.id.empty() ? "" : " for " + ombrixapi::printable_text(request.id)) + ": " +
                                ombrixapi::printable_in_log(outcome.refusal));
            // A model whose expressions were refused gets no key in `expressions`, whereas one
            // with an empty list gets a key with no entries.
            continue;
        }
        switch (request.method) {
        case Method::get_expressions:
            catalogue.expressions[request.id] = listed_entries(outcome.result, "ExpressionPath");
            break;
        case Method::get_registered_items:
            catalogue.registered_items = listed_entries(outcome.result, "ItemPath");
            break;
        case Method::get_registered_models:
            catalogue.registered_models = listed_entries(outcome.result, "ModelPath");
            break;
        default:
            break;
        }
    }
    co_return std::move(catalogue);
}

}  // namespace vorivaver
