// Windows: SO_REUSEADDR would let this socket bind a port that another program listens on
// and share it; SO_EXCLUSIVEADDRUSE refuses that, and keeps others off the port while the
// host holds it.

#include "platform/address_use.hpp"

#include <winsock2.h>

#include <cstddef>

namespace simhost::detail {

namespace {

// SO_EXCLUSIVEADDRUSE is ~SO_REUSEADDR, an unsigned value, so Asio's boolean option
// template (an int parameter) cannot carry it; this is the same option by hand.
class ExclusiveAddressUse {
public:
    template <typename Protocol>
    int level(const Protocol&) const { return SOL_SOCKET; }
    template <typename Protocol>
    int name(const Protocol&) const { return static_cast<int>(SO_EXCLUSIVEADDRUSE); }
    template <typename Protocol>
    const void* data(const Protocol&) const { return &enabled_; }
    template <typename Protocol>
    std::size_t size(const Protocol&) const { return sizeof(enabled_); }

private:
    BOOL enabled_ = TRUE;
};

}  // namespace

void use_address_alone(boost::asio::ip::tcp::acceptor& acceptor) { acceptor.set_option(ExclusiveAddressUse()); }

}  // namespace simhost::detail
