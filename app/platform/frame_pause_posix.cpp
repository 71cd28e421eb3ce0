#include "platform/frame_pause.hpp"

#include <boost/asio/steady_timer.hpp>
#include <boost/asio/use_awaitable.hpp>

namespace vorivaver::platform {

struct FramePause::Timers {
    boost::asio::steady_timer standard;
};

FramePause::FramePause(const boost::asio::any_io_executor& executor)
    : timers_(std::make_unique<Timers>(Timers{boost::asio::steady_timer(executor)})) {}

FramePause::~FramePause() = default;

boost::asio::awaitable<void> FramePause::wait(std::chrono::milliseconds duration) {
    timers_->standard.expires_after(duration);
    return timers_->standard.async_wait(boost::asio::use_awaitable);
}

}  // namespace vorivaver::platform
