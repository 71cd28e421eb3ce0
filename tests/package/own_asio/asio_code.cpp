// The program's own copy of Asio's and Beast's compiled code, which the library then uses.
#include <boost/asio/impl/src.hpp>
#include <boost/beast/src.hpp>
