#include "message_checks.hpp"

#include <boost/json/value.hpp>

#include <algorithm>
#include <cmath>

namespace fuzz {

using boost::json::object;
using boost::json::value;

std::size_t nesting_of(std::string_view text) {
    std::size_t depth = 0, deepest = 0;
    bool in_string = false, escaped = false;
    for (const char c : text) {
        if (in_string) {
            if (escaped) {
                escaped = false;
            } else if (c == '\\') {
                escaped = true;
            } else if (c == '"') {
                in_string = false;
            }
        } else if (c == '"') {
            in_string = true;
        } else if (c == '[' || c == '{') {
            deepest = std::max(deepest, ++depth);
        } else if ((c == ']' || c == '}') && depth > 0) {
            --depth;
        }
    }
    return deepest;
}

namespace {

bool same(const value& a, const value& b) {
    if (a.kind() != b.kind()) return false;
    switch (a.kind()) {
        case boost::json::kind::double_:
            return a.get_double() == b.get_double() || (std::isnan(a.get_double()) && std::isnan(b.get_double()));
        case boost::json::kind::array: {
            const auto &x = a.get_array(), &y = b.get_array();
            if (x.size() != y.size()) return false;
            for (std::size_t k = 0; k < x.size(); ++k)
                if (!same(x[k], y[k])) return false;
            return true;
        }
        case boost::json::kind::object: return same_object(a.get_object(), b.get_object());
        default: return a == b;
    }
}

}  // namespace

bool same_object(const object& x, const object& y) {
    if (x.size() != y.size()) return false;
    for (auto i = x.begin(), j = y.begin(); i != x.end(); ++i, ++j)
        if (i->key() != j->key() || !same(i->value(), j->value())) return false;
    return true;
}

}  // namespace fuzz
