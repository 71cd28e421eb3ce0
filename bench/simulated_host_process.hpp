#pragma once
// ombrix-stage-sim in a process of its own, on a free port of the loopback address, as the
// benchmarks that measure across processes use it; it is ended when this object goes.

#include "child_process.hpp"
#include "port_in_log.hpp"

#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

namespace bench {

/// A program that lands in the same directory as the running benchmark.
inline std::string program_beside_this_one(const std::string& name) {
    return (std::filesystem::read_symlink("/proc/self/exe").parent_path() / name).string();
}

class SimulatedHostProcess {
public:
    SimulatedHostProcess()
        : process_(program_beside_this_one("ombrix-stage-sim"), std::vector<std::string>{"--port", "0"}) {
        const bool started =
            process_.wait_for_line([](const std::string& line) { return line.starts_with("listening on "); });
        port_ = started ? port_in_log(process_, R"(^listening on ws://127\.0\.0\.1:(\d+)/)") : 0;
        if (port_ == 0) throw std::runtime_error("ombrix-stage-sim did not start listening");
    }

    std::uint16_t port() const { return static_cast<std::uint16_t>(port_); }
    testsupport::ChildProcess& process() { return process_; }

private:
    testsupport::ChildProcess process_;
    int port_ = 0;
};

}  // namespace bench
