// What the current client has been told, as a table of what happens to it: whether the held
// controller's definitions are in, whether the whole state is owed, which rest is owed and
// what the list carrying the whole state holds.
#include "host/host_session.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using vorivaver::HostSession;
using Step = std::function<void(HostSession&)>;
using Ids = std::vector<std::string>;

// Each from -1 to `max` (a shape may give an id another range).
HostSession::Definitions definitions_of(const Ids& ids, std::int64_t max = 1) {
    // Two calls with the same ids differ only in `max`, so definitions_of(ids) and
    // definitions_of(ids, 100) describe the same ids in two shapes. The case of an id defined anew
    // rests on that difference.
    HostSession::Definitions definitions;
    for (const auto& id : ids)
        definitions.push_back({.id = id, .group = "vORivaver", .base = std::int64_t{0}, .max = max,
                               .min = std::int64_t{-1}, .repeat = false});
    return definitions;
}

// Serves both as the rest owed by a set turned off and as the current values given to
// whole_state() in the checks.
HostSession::Values at_rest(const Ids& ids) {
    HostSession::Values values;
    for (const auto& id : ids) values.push_back({id, 0.0});
    return values;
}

// Keeps order and duplicates but drops the numbers, so the checks see where an id stands in a
// list, not which value it carries.
Ids ids_of(const HostSession::Values& values) {
    Ids ids;
    for (const auto& value : values) ids.push_back(value.id);
    return ids;
}

// The steps, as the frame loop takes them.
const Step new_client = [](HostSession& session) { session.new_client(); };
// The definitions are built along with the table and captured by value, so each step owns its copy
// until the case runs.
Step holds(const Ids& ids) {
    return [definitions = definitions_of(ids)](HostSession& session) { session.need_definitions(definitions); };
}
// The same ids with a `max` of 100 instead of 1: the ids are known to the client, but not in this
// shape, and the table expects parameter_inserted() to turn false.
Step holds_reshaped(const Ids& ids) {
    return [definitions = definitions_of(ids, 100)](HostSession& session) { session.need_definitions(definitions); };
}
// Reports the default shape, matching holds() and not holds_reshaped().
Step inserted(const Ids& ids) {
    return [definitions = definitions_of(ids)](HostSession& session) { session.definitions_inserted(definitions); };
}
// A set turned off; the controller then offers `left`.
Step set_off(const Ids& set, const Ids& left) {
    // For set_off({"X"}, {"A", "B"}) the session is first owed X at 0.0 and then told that A and B
    // are what is needed, so X is outside the held set when its rest is checked.
    return [resting = at_rest(set), definitions = definitions_of(left)](HostSession& session) {
        session.owe_rest(resting);
        session.need_definitions(definitions);
    };
}
// Settles both debts: the table expects no whole state and no rest owed after it.
const Step state_sent = [](HostSession& session) { session.state_sent(); };
// Settles the rest alone; the whole state stays owed if it was.
const Step rest_sent = [](HostSession& session) { session.rest_sent(); };

// The expectations describe the session after the last step only; nothing is checked between
// steps.
struct Case {
    const char* title;
    std::vector<Step> steps;
    bool parameter_inserted;
    bool whole_state_owed;
    Ids rest_owed;
    // Order matters: an owed rest comes first, so X owed beside A and B gives "X", "A", "B".
    Ids whole_state;  // of a controller whose current values are "A" and "B"
};

TEST(HostSession, WhatTheClientHasBeenTold) {
    // The two flags are independent: after holds({"A", "B"}) alone the definitions are missing and
    // the whole state is owed already.
    const Case cases[] = {
        {"a new session has been told nothing", {}, false, false, {}, {"A", "B"}},
        {"a controller held needs its definitions", {holds({"A", "B"})}, false, true, {}, {"A", "B"}},
        {"its definitions inserted, the whole state follows", {holds({"A", "B"}), inserted({"A", "B"})}, true, true, {},
         {"A", "B"}},
        {"the whole state sent, nothing is owed", {holds({"A", "B"}), inserted({"A", "B"}), state_sent}, true, false, {},
         {"A", "B"}},
        {"another controller of known ids is owed its state alone",
         {holds({"A", "B"}), inserted({"A", "B"}), state_sent, holds({"B"})}, true, true, {}, {"A", "B"}},
        {"an id the client lacks needs the definitions again",
         {holds({"A", "B"}), inserted({"A", "B"}), state_sent, holds({"A", "B", "C"})}, false, true, {}, {"A", "B"}},
        {"an id defined anew is inserted again",
         {holds({"A", "B"}), inserted({"A", "B"}), state_sent, holds_reshaped({"A", "B"})}, false, true, {}, {"A", "B"}},
        {"ids inserted for an earlier controller still count",
         {holds({"A"}), inserted({"A"}), holds({"C"}), inserted({"C"}), state_sent, holds({"A", "C"})}, true, true, {},
         {"A", "B"}},
        {"a set turned off owes its rest, carried before the whole state",
         {holds({"A", "B", "X"}), inserted({"A", "B", "X"}), state_sent, set_off({"X"}, {"A", "B"})}, true, true, {"X"},
         {"X", "A", "B"}},
        {"the whole state sent carries the rest away",
         {holds({"A", "B", "X"}), inserted({"A", "B", "X"}), set_off({"X"}, {"A", "B"}), state_sent}, true, false, {},
         {"A", "B"}},
        {"a rest sent as the controller goes is owed no more",
         {holds({"A", "B", "X"}), inserted({"A", "B", "X"}), state_sent, set_off({"X"}, {"A", "B"}), rest_sent}, true,
         true, {}, {"A", "B"}},
        {"a set turned off before the insertion owes nothing: the client never learnt it",
         {holds({"A", "B", "X"}), set_off({"X"}, {"A", "B"})}, false, true, {}, {"A", "B"}},
        {"a new client knows nothing of the old one's definitions and is owed no rest",
         {holds({"A", "B", "X"}), inserted({"A", "B", "X"}), state_sent, set_off({"X"}, {"A", "B"}), new_client,
          holds({"A", "B"})},
         false, true, {}, {"A", "B"}},
        {"a new client's insertion is owed the whole state again",
         {holds({"A", "B"}), inserted({"A", "B"}), state_sent, new_client, inserted({"A", "B"})}, true, true, {},
         {"A", "B"}},
    };
    for (const Case& c : cases) {
        // All cases share the same EXPECT lines, so the title is what tells a failing case from
        // the others.
        SCOPED_TRACE(c.title);
        // A fresh session for each case keeps what one client learnt out of the next case.
        HostSession session;
        for (const Step& step : c.steps) step(session);
        EXPECT_EQ(session.parameter_inserted(), c.parameter_inserted);
        EXPECT_EQ(session.whole_state_owed(), c.whole_state_owed);
        EXPECT_EQ(ids_of(session.rest_owed()), c.rest_owed);
        // The current values passed here are A and B whatever the steps held, which is why a case
        // holding C still expects only "A" and "B".
        EXPECT_EQ(ids_of(session.whole_state(at_rest({"A", "B"}))), c.whole_state);
    }
}

}  // namespace
