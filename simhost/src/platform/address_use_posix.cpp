// POSIX: SO_REUSEADDR lets a host restarted at once bind while the last run's connections
// wait out TIME_WAIT, yet never beside another socket that listens on the port.

#include "platform/address_use.hpp"

namespace simhost::detail {

void use_address_alone(boost::asio::ip::tcp::acceptor& acceptor) {
    acceptor.set_option(boost::asio::ip::tcp::acceptor::reuse_address(true));
}

}  // namespace simhost::detail
