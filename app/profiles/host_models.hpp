#pragma once
// What profiles ask the host about its models, on one client: the current model, and the
// models it lists (to name the profiles' models no host lists). An error reply is part of
// the answer (the host may lack the method): the connection is kept. Any other failure
// (a lost connection, a reply the client cannot read) is thrown, for the guarded call
// around it.

#include "profiles/profile_choice.hpp"
#include "ombrixapi/ombrix_request.hpp"

#include <boost/asio/awaitable.hpp>

#include <optional>
#include <string>
#include <vector>

namespace vorivaver {

/// The models a host lists: the "ModelId" of each one shown, and the "Name" and "ModelPath"
/// of each one registered.
struct ListedModels {
    std::vector<std::string> shown_ids;
    std::vector<std::string> registered;

    /// Whether `named` (an entry of a profile's `models`) is one of them.
    bool lists(const std::string& named) const;
};

struct ModelAnswers {
    /// Nothing while the host has no current model, or refused to say.
    std::optional<CurrentModel> current;
    /// "{method}: {the host's text}" when the host refused GetCurrentModelId or GetModels.
    std::optional<std::string> current_refused;
    /// When asked for and answered.
    std::optional<ListedModels> listed;
    std::optional<std::string> listed_refused;
};

/// GetCurrentModelId, and GetModels (for its "Name" and "ModelPath") only when the id is
/// not that of `known`; with `list`, GetModels and GetRegisteredModels first.
boost::asio::awaitable<ModelAnswers> ask_host_models(ombrixapi::OmbrixRequest& client,
                                                    std::optional<CurrentModel> known, bool list);

}  // namespace vorivaver
