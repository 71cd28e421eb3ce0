#pragma once
/// \file
/// Script: what a simulated host does instead of its normal answer to one request, for a
/// test that needs an error, a delay, a dropped connection or a broken reply.

#include "ombrixapi/config.hpp"

#include <boost/json/object.hpp>

#include <chrono>
#include <string>

namespace simhost {

/// What the host does instead of its normal answer to one scripted request.
/// Build one with the static functions below, for example `Script::error("InvalidModelId")`.
struct Script {
    /// What happens instead of the normal answer.
    enum class Action {
        delay,            ///< answer normally, `delay` later (later replies wait behind it)
        error,            ///< answer with an "Error" reply of `error_type` (+ `data` members)
        reply,            ///< send `message` as the whole reply
        close_cleanly,    ///< close the connection with code 1000 instead of answering
        drop_connection,  ///< drop TCP without a closing handshake instead of answering
        send_text,        ///< send `text` (e.g. not JSON) instead of answering
        no_reply,         ///< never answer this request
    };
    Action action = Action::delay;       ///< what to do
    std::chrono::milliseconds delay{0};  ///< for `Action::delay`
    std::string error_type;              ///< the "ErrorType" of `Action::error`
    boost::json::object data;            ///< further members of `Action::error`'s "Data"
    boost::json::object message;         ///< the whole reply of `Action::reply`
    std::string text;                    ///< the text of `Action::send_text`

    /// Answers normally, `delay` later.
    static Script delayed(std::chrono::milliseconds delay);
    /// Answers with an "Error" reply of `error_type`, with `extra_data` added to its "Data".
    static Script error(std::string error_type, boost::json::object extra_data = {});
    /// Sends `message` as the whole reply.
    static Script raw_reply(boost::json::object message);
    /// Closes the connection cleanly (code 1000) instead of answering.
    static Script close();
    /// Drops the TCP connection without a closing handshake instead of answering.
    static Script drop();
    /// Sends `text` instead of answering.
    static Script garbage(std::string text);
    /// Never answers.
    static Script silence();
};

}  // namespace simhost
