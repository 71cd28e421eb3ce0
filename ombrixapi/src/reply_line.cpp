#include "reply_line.hpp"

#include "ombrixapi/ombrix_request.hpp"

#include <boost/asio/cancellation_type.hpp>
#include <boost/asio/error.hpp>
#include <boost/asio/post.hpp>
#include <boost/system/system_error.hpp>

namespace ombrixapi::detail {
namespace asio = boost::asio;
using boost::json::object;

namespace {

template <typename Queue>
typename Queue::value_type pop_front(Queue& queue) {
    auto front = std::move(queue.front());
    queue.pop_front();
    return front;
}

}  // namespace

WaitPtr Wait::start(asio::any_io_executor executor, Completion completion) {
    auto wait = std::make_shared<Wait>(std::move(executor), std::move(completion));
    wait->watch_cancellation(wait, asio::get_associated_cancellation_slot(wait->completion_));
    return wait;
}

WaitPtr Wait::start(LiveValuesCompletion completion, WaitPtr& spare) {
    if (spare && spare.use_count() == 1 && spare->settled()) {
        spare->executor_ = completion.get_executor();
        spare->live_completion_.emplace(std::move(completion));
        spare->given_up_ = false;
        spare->slot_ = {};
    } else {
        spare = std::make_shared<Wait>(std::move(completion));
    }
    spare->watch_cancellation(spare, spare->live_completion_->get_cancellation_slot());
    return spare;
}

Wait::Wait(asio::any_io_executor executor, Completion completion)
    : executor_(std::move(executor)), completion_(std::move(completion)) {}

Wait::Wait(LiveValuesCompletion completion)
    : executor_(completion.get_executor()), live_completion_(std::move(completion)) {}

void Wait::watch_cancellation(const std::shared_ptr<Wait>& self, asio::cancellation_slot slot) {
    if (!slot.is_connected()) return;
    slot_ = slot;
    slot.assign([weak = std::weak_ptr<Wait>(self)](asio::cancellation_type) {
        // Called inside the canceller's own code: the caller completes later.
        if (auto wait = weak.lock()) {
            wait->give_up(std::make_exception_ptr(boost::system::system_error(asio::error::operation_aborted)), false);
        }
    });
}

void Wait::settle(std::exception_ptr failure, object reply) {
    if (settled()) return;
    if (slot_.is_connected()) slot_.clear();
    if (live_completion_) {
        LiveValuesCompletion completion = std::move(*live_completion_);
        live_completion_.reset();
        std::move(completion)(std::move(failure), std::move(reply));
        return;
    }
    Completion completion = std::move(completion_);
    completion_ = nullptr;
    std::move(completion)(std::move(failure), std::move(reply));
}

void Wait::settle_later(std::exception_ptr failure, object reply) {
    if (settled()) return;
    // The slot is cleared only when the completion runs: this may be called from inside the
    // slot's own cancellation handler.
    const auto later = [this, &failure, &reply](auto completion) {
        asio::post(executor_, [completion = std::move(completion), slot = slot_, failure = std::move(failure),
                               reply = std::move(reply)]() mutable {
            if (slot.is_connected()) slot.clear();
            std::move(completion)(std::move(failure), std::move(reply));
        });
    };
    if (live_completion_) {
        later(std::move(*live_completion_));
        live_completion_.reset();
        return;
    }
    later(std::move(completion_));
    completion_ = nullptr;
}

void Wait::give_up(std::exception_ptr why, bool now) {
    if (settled()) return;
    given_up_ = true;
    if (now) {
        settle(std::move(why));
    } else {
        settle_later(std::move(why));
    }
}

void Wait::drop() {
    if (slot_.is_connected()) slot_.clear();
    completion_ = nullptr;
    live_completion_.reset();
}

void ReplyLine::enrol(const WaitPtr& request) {
    if (ended_) {
        request->settle(ended_);
    } else if (!replies_.empty()) {
        request->settle(nullptr, pop_front(replies_));
    } else {
        requests_.push_back(request);
    }
}

bool ReplyLine::next_takes_plain_response() const {
    return !requests_.empty() && (requests_.front()->takes_plain_response() || requests_.front()->settled());
}

void ReplyLine::receive_plain_response() {
    // One that gave up is already settled: the reply is dropped here.
    pop_front(requests_)->settle(nullptr, {});
}

std::optional<std::string> ReplyLine::receive(InboundMessage message) {
    if (message.kind == InboundMessage::Kind::reply) {
        if (!requests_.empty()) {
            // One that gave up is already settled: its reply is dropped here.
            pop_front(requests_)->settle(nullptr, std::move(message.object));
        } else if (replies_.size() < MAX_STRAY_REPLIES) {
            replies_.push_back(std::move(message.object));
        } else {
            return "more than " + std::to_string(MAX_STRAY_REPLIES) + " replies arrived for no request";
        }
        return std::nullopt;
    }
    while (!event_waits_.empty() && event_waits_.front()->settled()) event_waits_.pop_front();
    if (!event_waits_.empty()) {
        pop_front(event_waits_)->settle(nullptr, std::move(message.object));
    } else if (events_.size() < MAX_UNREAD_EVENTS) {
        events_.push_back(std::move(message.object));
    } else {
        return "more than " + std::to_string(MAX_UNREAD_EVENTS) + " events arrived unread";
    }
    return std::nullopt;
}

void ReplyLine::await_event(const WaitPtr& wait) {
    // The caller's operation is starting: it completes through its executor.
    if (!events_.empty()) {
        wait->settle_later(nullptr, pop_front(events_));
        return;
    }
    if (ended_) {
        wait->settle_later(ended_);
        return;
    }
    event_waits_.push_back(wait);
}

// Callers resumed from here may use the line again: each loop works on what it took out.
void ReplyLine::end(std::exception_ptr failure, bool now) {
    ended_ = std::move(failure);
    for (auto& wait : std::exchange(requests_, {})) now ? wait->settle(ended_) : wait->settle_later(ended_);
    for (auto& wait : std::exchange(event_waits_, {})) now ? wait->settle(ended_) : wait->settle_later(ended_);
}

void ReplyLine::expire(std::exception_ptr timeout) {
    const auto requests = requests_;  // those that gave up keep their places
    for (const auto& request : requests) request->give_up(timeout, true);
    for (auto& wait : std::exchange(event_waits_, {})) wait->give_up(timeout, true);
}

void ReplyLine::drop_waits() {
    for (auto& wait : std::exchange(requests_, {})) wait->drop();
    for (auto& wait : std::exchange(event_waits_, {})) wait->drop();
}

}  // namespace ombrixapi::detail
