/*
 * Asks the host for its models and items, gathers the motions of each, picks those whose name
 * equals a motionable button, and starts the ones sharing a name as one batch. The functions pass
 * plain values along: the catalogue from the discovery is the input of motion_bindings, and its
 * vector is the input of safe_start_motions. The discovery waits for each reply before the next
 * request, while a start sends its requests in parallel. Nothing is shared between calls, and the
 * bindings own copies of their strings, so they can outlive the catalogue.
 */
#include "bindings/button_motions.hpp"

#include "gamepad/os_config.hpp"
#include "ombrixapi/log.hpp"

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/deferred.hpp>
#include <boost/asio/experimental/parallel_group.hpp>
#include <boost/asio/this_coro.hpp>

namespace vorivaver {
namespace {

using ombrixapi::OmbrixRequest;
using OptionalField = OmbrixRequest::optional_field;
constexpr auto& MOTIONABLE_BUTTONS = oSConfig::GameControllerConfig::MOTIONABLE_BUTTONS;

// The host always sends these lists; should one be missing, the plugin binds nothing from
// it rather than dropping a working connection, and says so once.
const boost::json::array& list_in(const OptionalField& field, std::string_view what) {
    // Static because a reference to it is returned. On the good path the reference points into
    // `field` instead, so the caller must keep that field alive while it walks the list.
    static const boost::json::array none;
    if (field && field->is_array()) return field->get_array();
    ombrixapi::log_line("Reply has no \"" + std::string(what) + "\" list; nothing bound from it");
    return none;
}

// Appends `owner` with its motions; false when the guarded GetMotions failed.
boost::asio::awaitable<bool> list_motions_of(HostConnection& host, std::string owner, bool item,
                                             std::vector<MotionOwner>& owners) {
    // `owner` is held by value in this coroutine and copied again into the lambda, so neither
    // depends on the caller's string during the wait.
    const HostOperation<OptionalField> list_motions = [owner](OmbrixRequest& client) { return client.get_motions(owner); };
    const auto motions = co_await host.guarded(list_motions);
    if (!motions) co_return false;
    // An owner whose reply has no list is still added, with no motions, and counts as success;
    // only a failed guarded call ends the discovery.
    owners.push_back({owner, item, listed_entries(list_in(*motions, "Motions"), "MotionPath")});
    co_return true;
}

}  // namespace

boost::asio::awaitable<HostCatalogue> safe_list_motions(HostConnection& host) {
    HostCatalogue catalogue;
    const HostOperation<OptionalField> list_models = [](OmbrixRequest& client) { return client.get_models(); };
    const auto models = co_await host.guarded(list_models);
    if (!models) co_return HostCatalogue{};
    for (const auto& model : list_in(*models, "Models")) {
        const std::string_view model_id = text_member(model, "ModelId");
        // A missing or non-text id reads as empty here, so no GetMotions is sent for it and the
        // model stays out of `models` too.
        if (model_id.empty()) continue;
        catalogue.models.emplace_back(model_id);
        const std::string owner(model_id);  // named: see docs/compiler-notes.md
        const bool listed = co_await list_motions_of(host, owner, false, catalogue.motion_owners);
        // What was gathered so far is dropped, so a caller can't take half a list for the whole
        // one.
        if (!listed) co_return HostCatalogue{};
    }

    const HostOperation<OptionalField> list_items = [](OmbrixRequest& client) { return client.get_items(); };
    const auto items = co_await host.guarded(list_items);
    if (!items) co_return HostCatalogue{};
    for (const auto& item : list_in(*items, "Items")) {
        const std::string_view item_id = text_member(item, "ItemId");
        // An item without a text "ItemType" also fails this comparison, since the missing member
        // reads as empty.
        if (text_member(item, "ItemType") != "Quelfa" || item_id.empty()) continue;
        const std::string owner(item_id);
        const bool listed = co_await list_motions_of(host, owner, true, catalogue.motion_owners);
        if (!listed) co_return HostCatalogue{};
    }
    co_return catalogue;
}

std::vector<MotionBinding> motion_bindings(const HostCatalogue& catalogue) {
    std::vector<MotionBinding> bindings;
    for (const MotionOwner& owner : catalogue.motion_owners) {
        for (const ListedEntry& motion : owner.motions) {
            for (const std::string_view motionable : MOTIONABLE_BUTTONS) {
                // The match is exact, case included. Two motions of one owner with the same button
                // name give two bindings, and one press starts both.
                if (motion.name == motionable) bindings.push_back({owner.id, motion.path, std::string(motionable)});
            }
        }
    }
    return bindings;
}

boost::asio::awaitable<bool> safe_start_motions(HostConnection& host, const std::vector<MotionBinding>& bindings,
                                                std::string_view name) {
    // These pointers lead into `bindings`, so the caller's vector must stay alive and unchanged
    // until this coroutine has finished.
    std::vector<const MotionBinding*> chosen;
    for (const auto& binding : bindings)
        if (binding.motionName == name) chosen.push_back(&binding);
    if (chosen.empty()) co_return true;

    // Nothing to return from a batch; the guarded call needs a value type.
    struct Started {};
    const HostOperation<Started> start_all = [&chosen](OmbrixRequest& client) -> boost::asio::awaitable<Started> {
        const auto executor = co_await boost::asio::this_coro::executor;
        using StartOperation = decltype(boost::asio::co_spawn(executor, client.start_motion({}, {}), boost::asio::deferred));
        // With `deferred`, co_spawn only describes the work: filling this vector sends nothing,
        // and the group launches the operations afterwards.
        std::vector<StartOperation> starts;
        for (const MotionBinding* binding : chosen) {
            starts.push_back(boost::asio::co_spawn(executor, client.start_motion(binding->objId, binding->motionPath),
                                                   boost::asio::deferred));
        }
        // Requests leave in binding order; the first failure cancels the rest.
        auto [order, failures, replies] = co_await boost::asio::experimental::make_parallel_group(std::move(starts))
                                              .async_wait(boost::asio::experimental::wait_for_one_error(),
                                                          boost::asio::deferred);
        // `order` lists the operations as they completed, so the error that set off the cancelling
        // is met before the cancellations it caused. With order {0, 2, 1}, where 0 succeeded and 2
        // failed, the error of 2 is rethrown and that of 1 is not.
        for (const std::size_t index : order)
            if (failures[index]) std::rethrow_exception(failures[index]);
        co_return Started{};
    };
    const auto started = co_await host.guarded(start_all);
    co_return started.has_value();
}

}  // namespace vorivaver
