// Boost.JSON compiled into the library: Windows builds have no separate Boost.JSON library.
#include <boost/json/src.hpp>
