#pragma once
// How every network step of the simulated host is awaited: it completes with its error code
// as a value instead of throwing, so each step checks its own outcome and says which failed.

#include <boost/asio/as_tuple.hpp>
#include <boost/asio/use_awaitable.hpp>

namespace simhost::detail {

inline constexpr auto tuple_awaitable = boost::asio::as_tuple(boost::asio::use_awaitable);

}  // namespace simhost::detail
