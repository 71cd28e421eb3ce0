#include "console_commands.hpp"

#include <boost/asio/post.hpp>

#include <csignal>
#include <iostream>
#include <mutex>
#include <thread>

namespace simhost::program {

struct ConsoleCommands::Shared {
    std::mutex mutex;
    bool open = true;  // false once the owner is gone: the executor may be gone too
    boost::asio::any_io_executor executor;
    std::function<void(const std::string&)> handler;
};

ConsoleCommands::ConsoleCommands(boost::asio::any_io_executor executor, std::function<void(const std::string&)> handler)
    : shared_(std::make_shared<Shared>()) {
#ifdef SIGTTIN
    // Started in the background of a shell with job control, a read of the terminal would
    // stop the whole host (SIGTTIN). Ignored, the read fails instead and the console ends.
    std::signal(SIGTTIN, SIG_IGN);
#endif
    shared_->executor = std::move(executor);
    shared_->handler = std::move(handler);
    std::thread([shared = shared_] {
        std::string line;
        while (std::getline(std::cin, line)) {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            const std::lock_guard lock(shared->mutex);
            if (!shared->open) return;
            boost::asio::post(shared->executor, [shared, line] { shared->handler(line); });
        }
    }).detach();
}

ConsoleCommands::~ConsoleCommands() {
    const std::lock_guard lock(shared_->mutex);
    shared_->open = false;
}

}  // namespace simhost::program
