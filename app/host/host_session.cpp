#include "host/host_session.hpp"

#include <algorithm>

namespace vorivaver {

void HostSession::new_client() {
    parameter_inserted_ = false;
    inserted_.clear();
    rest_owed_.clear();  // this client never learnt those parameters
}

void HostSession::need_definitions(const Definitions& definitions) {
    const bool all_in = std::all_of(definitions.begin(), definitions.end(), [this](const ombrixapi::LiveParameter& definition) {
        const auto inserted = inserted_.find(definition.id);
        return inserted != inserted_.end() && inserted->second == definition;
    });
    // Another model's ids, or a set's, would reach a host that never learnt them.
    if (!all_in) parameter_inserted_ = false;
    whole_state_owed_ = true;  // another controller, the same one after a gap, or a set turned on
}

void HostSession::definitions_inserted(const Definitions& definitions) {
    for (const auto& definition : definitions) inserted_[definition.id] = definition;
    parameter_inserted_ = true;
    whole_state_owed_ = true;
}

void HostSession::owe_rest(const Values& resting) {
    if (parameter_inserted_) rest_owed_.insert(rest_owed_.end(), resting.begin(), resting.end());
}

HostSession::Values HostSession::whole_state(const Values& current) const {
    Values values = rest_owed_;
    values.insert(values.end(), current.begin(), current.end());
    return values;
}

void HostSession::state_sent() {
    whole_state_owed_ = false;
    rest_owed_.clear();
}

}  // namespace vorivaver
