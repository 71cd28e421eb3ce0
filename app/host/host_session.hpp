#pragma once
// What the current client has been told about the held controller, so that the host always
// holds the controller's true state:
//   - which definitions it has inserted, and whether those of the held controller are all
//     among them as they are now (`parameter_inserted`; a shape can change a parameter's
//     range): values go only to a client that has their definitions;
//   - whether it is owed the whole state: every input's current value, sent in place of the
//     frame's change list after each insertion, for each newly held controller and when the
//     parameter sets change;
//   - the values at rest it is owed of parameters the controller no longer offers (a set
//     turned off), sent before that whole state or when the controller is dropped.
// A new client has been told nothing. The session sends nothing itself: the frame loop asks
// it what is owed, sends that, and says so.

#include "ombrixapi/records.hpp"

#include <string>
#include <unordered_map>
#include <vector>

namespace vorivaver {

class HostSession {
public:
    using Definitions = std::vector<ombrixapi::LiveParameter>;
    using Values = std::vector<ombrixapi::LiveParameterValue>;

    /// A new client (it may face a restarted host that has lost everything): no definition
    /// counts as inserted and no rest is owed to it.
    void new_client();

    /// The held controller now offers `definitions`: newly held, or its parameter sets or
    /// shapes changed. Where the client lacks any of them, or has one otherwise defined,
    /// they are to be inserted before the next values; either way the whole state is owed.
    void need_definitions(const Definitions& definitions);

    /// Whether the held controller's definitions are inserted through the current client.
    bool parameter_inserted() const { return parameter_inserted_; }
    /// The insertion of `definitions` through the current client succeeded; the whole state
    /// follows it.
    void definitions_inserted(const Definitions& definitions);

    /// `resting` (the values at rest of a set turned off) is owed, before the next whole
    /// state; a client without the held controller's definitions never learnt them.
    void owe_rest(const Values& resting);
    const Values& rest_owed() const { return rest_owed_; }
    /// The rest owed was sent (or the controller it belongs to went): none is owed.
    void rest_sent() { rest_owed_.clear(); }

    bool whole_state_owed() const { return whole_state_owed_; }
    /// The list that carries the whole state: the rest owed, then `current` (every input's value).
    Values whole_state(const Values& current) const;
    /// The whole state was sent, with the rest owed before it. A failed send drops the
    /// client, and the next one is owed it again after its insertion.
    void state_sent();

private:
    bool parameter_inserted_ = false;
    std::unordered_map<std::string, ombrixapi::LiveParameter> inserted_;  // by id, as inserted through the current client
    bool whole_state_owed_ = false;
    Values rest_owed_;
};

}  // namespace vorivaver
