#pragma once
// How the host's listeners hold their port: alone. A second host must fail to listen on a
// port that another program already listens on, rather than share it and take some of its
// connections. The socket options that say so differ by system:
// address_use_{posix,windows}.cpp.

#include <boost/asio/ip/tcp.hpp>

namespace simhost::detail {

/// Sets that option on `acceptor`, which is open and not yet bound; throws
/// `boost::system::system_error` when the system refuses it.
void use_address_alone(boost::asio::ip::tcp::acceptor& acceptor);

}  // namespace simhost::detail
