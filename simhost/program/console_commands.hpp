#pragma once
// Lines typed on standard input, handed to the host's thread one by one. A thread of its
// own reads them (blocking reads are portable); it is left to end with the process, and
// once this object is gone it hands nothing on.

#include <boost/asio/any_io_executor.hpp>

#include <functional>
#include <memory>
#include <string>

namespace simhost::program {

class ConsoleCommands {
public:
    /// `handler` runs on `executor` for every line read, without its line end.
    ConsoleCommands(boost::asio::any_io_executor executor, std::function<void(const std::string& line)> handler);
    ~ConsoleCommands();
    ConsoleCommands(const ConsoleCommands&) = delete;
    ConsoleCommands& operator=(const ConsoleCommands&) = delete;

private:
    struct Shared;
    std::shared_ptr<Shared> shared_;
};

}  // namespace simhost::program
