// Asks a port on which nothing listens for the connection status: the client's whole path
// down to the operating system runs on the program's own Asio. Exits with 0 when the
// client reports the refused connection as ombrixapi::NetworkError.
#include <ombrixapi/errors.hpp>
#include <ombrixapi/ombrix_request.hpp>

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>

#include <iostream>

namespace {

boost::asio::awaitable<void> ask(int port, int& status) {
    ombrixapi::OmbrixRequest client(port);
    try {
        co_await client.get_connection_status();
        std::cout << "own_asio: a host answered on a closed port\n";
    } catch (const ombrixapi::NetworkError& error) {
        std::cout << "own_asio: no host, as expected: " << error.what() << '\n';
        status = 0;
    }
}

}  // namespace

int main() {
    boost::asio::io_context io;
    // A port that was free a moment ago: bound, then closed again.
    boost::asio::ip::tcp::acceptor acceptor(io, {boost::asio::ip::make_address("127.0.0.1"), 0});
    const int port = acceptor.local_endpoint().port();
    acceptor.close();

    int status = 1;
    boost::asio::co_spawn(io, ask(port, status), boost::asio::detached);
    io.run();
    return status;
}
