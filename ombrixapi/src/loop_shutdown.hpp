#pragma once
// What an event loop's shutdown must let go of by hand. A wait kept in a channel holds the
// task that waits, and that task holds the client that holds the channel: a loop destroyed
// while a request or event wait is pending would keep all of them alive for ever. At its
// shutdown the loop destroys its own pending operations without running them; this
// service does the same with the waits of every channel that ran on it.

#include <boost/asio/any_io_executor.hpp>
#include <boost/asio/execution_context.hpp>

#include <memory>
#include <mutex>
#include <vector>

namespace ombrixapi::detail {

class LoopShutdown final : public boost::asio::execution_context::service {
public:
    /// Something that keeps waits on a loop.
    class Participant {
    public:
        /// Destroys every pending wait without completing it.
        virtual void drop_waits() = 0;

    protected:
        ~Participant() = default;
    };

    using key_type = LoopShutdown;
    static inline boost::asio::execution_context::id id;

    explicit LoopShutdown(boost::asio::execution_context& context) : service(context) {}

    /// `participant` has its waits dropped when the loop of `executor` shuts down.
    static void enrol(const boost::asio::any_io_executor& executor, std::weak_ptr<Participant> participant);

private:
    void shutdown() override;

    std::mutex mutex_;
    std::vector<std::weak_ptr<Participant>> participants_;
};

}  // namespace ombrixapi::detail
