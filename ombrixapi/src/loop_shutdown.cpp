#include "loop_shutdown.hpp"

#include <boost/asio/execution/context.hpp>
#include <boost/asio/query.hpp>

namespace ombrixapi::detail {

void LoopShutdown::enrol(const boost::asio::any_io_executor& executor, std::weak_ptr<Participant> participant) {
    auto& context = boost::asio::query(executor, boost::asio::execution::context);
    auto& service = boost::asio::use_service<LoopShutdown>(context);
    const std::lock_guard lock(service.mutex_);
    // A long-lived loop sees many clients come and go: the gone ones are forgotten here.
    std::erase_if(service.participants_, [](const auto& known) { return known.expired(); });
    service.participants_.push_back(std::move(participant));
}

void LoopShutdown::shutdown() {
    std::vector<std::weak_ptr<Participant>> participants;
    {
        const std::lock_guard lock(mutex_);
        participants.swap(participants_);
    }
    for (const auto& known : participants) {
        if (const auto participant = known.lock()) participant->drop_waits();
    }
}

}  // namespace ombrixapi::detail
