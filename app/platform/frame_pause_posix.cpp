#include "platform/frame_pause.hpp"

#include <thread>

namespace vorivaver::platform {

struct FramePause::Timers {};  // the standard library's sleep needs none

FramePause::FramePause(const boost::asio::any_io_executor& executor)
    : executor_(executor), timers_(std::make_unique<Timers>()) {}

FramePause::~FramePause() = default;

void FramePause::sleep(std::chrono::milliseconds duration) { std::this_thread::sleep_for(duration); }

}  // namespace vorivaver::platform
