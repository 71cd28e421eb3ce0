/*
 * Asks the host which models it has and which one is current, and gathers the answers into one
 * result. Each request goes through a helper that turns a host refusal into data, so a refused
 * list doesn't prevent the question about the current model. Requests run one after another, and a
 * model list already fetched is reused to look up the current model's name and path. Replies of an
 * unexpected JSON shape read as empty instead of throwing.
 */
#include "profiles/host_models.hpp"

#include "ombrixapi/errors.hpp"

#include <boost/json/value.hpp>

#include <algorithm>
#include <string_view>

namespace vorivaver {
namespace {

using ombrixapi::OmbrixRequest;

enum class Method { current_model_id, models, registered_models };

// What one request gave: the reply's field, or the host's refusal.
struct Replied {
    // After `ask` returns, exactly one of the two members is set.
    std::optional<boost::json::value> field;
    std::optional<std::string> refused;  // "{method}: {the host's text}"
};

// Only APIError becomes a refusal; any other exception passes on to the awaiting caller. `client`
// is held by reference and must outlive the coroutine.
boost::asio::awaitable<Replied> ask(OmbrixRequest& client, Method method) {
    Replied replied;
    std::string_view name;
    try {
        switch (method) {
            case Method::current_model_id:
                // Set before the request is awaited, because the handler below needs it for the
                // refusal's text.
                name = "GetCurrentModelId";
                replied.field = co_await client.get_current_model_id();
                break;
            case Method::models:
                name = "GetModels";
                replied.field = co_await client.get_models();
                break;
            case Method::registered_models:
                name = "GetRegisteredModels";
                replied.field = co_await client.get_registered_models();
                break;
        }
    } catch (const ombrixapi::APIError& refusal) {
        replied.refused = std::string(name) + ": " + refusal.what();
    }
    co_return replied;
}

// A text member of a list's entry; empty where the host gave none.
std::string text_of(const boost::json::value& entry, std::string_view key) {
    const auto* object = entry.if_object();
    const auto* member = object ? object->if_contains(key) : nullptr;
    return member && member->is_string() ? std::string(member->get_string()) : std::string();
}

// Returns a reference into `list`, which must outlive its use. The static empty array gives a
// missing or non-array reply something lasting to refer to.
const boost::json::array& entries_of(const std::optional<boost::json::value>& list) {
    static const boost::json::array none;
    return list && list->is_array() ? list->get_array() : none;
}

ListedModels listed_from(const std::optional<boost::json::value>& shown, const std::optional<boost::json::value>& registered) {
    ListedModels listed;
    for (const auto& model : entries_of(shown)) listed.shown_ids.push_back(text_of(model, "ModelId"));
    for (const auto& model : entries_of(registered)) {
        // Name and path go into the same vector, so `lists` finds a registered model by either.
        listed.registered.push_back(text_of(model, "Name"));
        listed.registered.push_back(text_of(model, "ModelPath"));
    }
    return listed;
}

// The shown model `id` as `shown` lists it; by its id alone when the list lacks it (it
// went between the two requests).
CurrentModel model_in(const std::optional<boost::json::value>& shown, const std::string& id) {
    for (const auto& model : entries_of(shown)) {
        if (text_of(model, "ModelId") == id) return {id, text_of(model, "Name"), text_of(model, "ModelPath")};
    }
    return {id, {}, {}};
}

}  // namespace

// Compares whole strings exactly, against shown ids first and then registered names and paths.
bool ListedModels::lists(const std::string& named) const {
    return std::find(shown_ids.begin(), shown_ids.end(), named) != shown_ids.end() ||
           std::find(registered.begin(), registered.end(), named) != registered.end();
}

// The number of requests depends on the arguments: one when `list` is false and the id matches
// `known`, two when the id is new, and three when `list` is true and both lists are answered.
boost::asio::awaitable<ModelAnswers> ask_host_models(OmbrixRequest& client, std::optional<CurrentModel> known,
                                                    bool list) {
    ModelAnswers answers;
    std::optional<boost::json::value> shown;  // GetModels' list, once asked in this call
    if (list) {
        const Replied models = co_await ask(client, Method::models);
        const Replied registered = co_await ask(client, Method::registered_models);
        // The listing needs both replies, so one refusal drops it whole. If both are refused, the
        // GetModels text is the one reported.
        if (models.refused || registered.refused) {
            answers.listed_refused = models.refused ? models.refused : registered.refused;
        } else {
            answers.listed = listed_from(models.field, registered.field);
            shown = models.field;
        }
    }
    const Replied current = co_await ask(client, Method::current_model_id);
    if (current.refused) {
        answers.current_refused = current.refused;
        co_return answers;
    }
    const std::string id = current.field && current.field->is_string() ? std::string(current.field->get_string()) : "";
    if (id.empty()) co_return answers;  // no model shown
    // With an unchanged id the caller's earlier entry is returned as it is, name and path
    // included, and no list is fetched for it.
    if (known && known->id == id) {
        answers.current = known;
        co_return answers;
    }
    // Still empty when no list was wanted or when either list request was refused; in the latter
    // case GetModels is asked again.
    if (!shown) {
        const Replied models = co_await ask(client, Method::models);
        if (models.refused) {
            // Without the list the model can't be described, so this refusal counts against the
            // current model although its id is known.
            answers.current_refused = models.refused;
            co_return answers;
        }
        shown = models.field;
    }
    answers.current = model_in(shown, id);
    co_return answers;
}

}  // namespace vorivaver
