// A SimulatedHost on a thread of its own: the host is built, used and destroyed on that
// thread; `run_on_host` hands a task over and waits for it.

#include "simhost/simulated_host.hpp"

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/post.hpp>

#include <future>
#include <thread>

namespace simhost {

struct SimulatedHostThread::Runner {
    boost::asio::io_context context;
    boost::asio::executor_work_guard<boost::asio::io_context::executor_type> work{context.get_executor()};
    std::unique_ptr<SimulatedHost> host;
    std::thread thread{[this] { context.run(); }};
};

SimulatedHostThread::SimulatedHostThread(HostOptions options) : runner_(std::make_unique<Runner>()) {
    try {
        run_on_host_thread([this, &options] {
            runner_->host = std::make_unique<SimulatedHost>(runner_->context.get_executor(), std::move(options));
        });
    } catch (...) {
        runner_->work.reset();
        runner_->thread.join();
        throw;
    }
    port_ = runner_->host->port();
}

SimulatedHostThread::~SimulatedHostThread() {
    run_on_host_thread([this] { runner_->host.reset(); });
    runner_->work.reset();
    runner_->context.stop();
    runner_->thread.join();
}

void SimulatedHostThread::run_on_host(std::function<void(SimulatedHost&)> task) {
    run_on_host_thread([this, &task] { task(*runner_->host); });
}

void SimulatedHostThread::run_on_host_thread(const std::function<void()>& task) {
    std::promise<void> done;
    boost::asio::post(runner_->context, [&] {
        try {
            task();
            done.set_value();
        } catch (...) {
            done.set_exception(std::current_exception());
        }
    });
    done.get_future().get();
}

}  // namespace simhost
