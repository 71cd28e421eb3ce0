// The JSON writer: any value, written with ombrixapi::to_json_text, must read back as the
// same value under every text rule of the wire (see wire_text_checker.hpp).
//
// The value comes from the input in one of two ways. Input that is JSON text (invalid
// UTF-8 in strings allowed) is that value; any other input is decoded as a description of
// a value, so that every kind of number (NaN, infinities, -0.0, subnormals, both integer
// kinds), strings of any bytes, deep nesting and big objects all occur.

#include "wire_text_checker.hpp"

#include "inbound_message.hpp"
#include "ombrixapi/json_text.hpp"

#include <boost/json/parse.hpp>
#include <fuzzer/FuzzedDataProvider.h>

#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

namespace {

// The nesting every inbound message may have; the writer must manage all of it.
constexpr int DEEPEST = static_cast<int>(ombrixapi::MAX_MESSAGE_NESTING);
// Keeps a description from asking for more values than a run can afford.
constexpr std::size_t MOST_VALUES = 5'000;

class ValueDecoder {
public:
    explicit ValueDecoder(FuzzedDataProvider& input) : input_(input) {}

    boost::json::value decode(int depth = 0) {
        ++values_;
        const bool may_nest = depth < DEEPEST && values_ < MOST_VALUES;
        switch (input_.ConsumeIntegralInRange<int>(0, may_nest ? 10 : 6)) {
            case 0: return nullptr;
            case 1: return input_.ConsumeBool();
            case 2: return input_.ConsumeIntegral<std::int64_t>();
            case 3: return input_.ConsumeIntegral<std::uint64_t>();
            case 4: return std::bit_cast<double>(input_.ConsumeIntegral<std::uint64_t>());
            case 5:  // reals near the fixed/exponent boundaries
                return static_cast<double>(input_.ConsumeIntegral<std::int32_t>()) *
                       std::pow(10.0, input_.ConsumeIntegralInRange<int>(-30, 30));
            case 6: return boost::json::string(input_.ConsumeRandomLengthString(64));
            case 7: {
                boost::json::array array;
                for (int count = input_.ConsumeIntegralInRange<int>(0, 8); count > 0; --count)
                    array.push_back(decode(depth + 1));
                return array;
            }
            case 8: {
                boost::json::object object;
                for (int count = input_.ConsumeIntegralInRange<int>(0, 8); count > 0; --count) {
                    std::string key = input_.ConsumeRandomLengthString(16);
                    object.emplace(key, decode(depth + 1));
                }
                return object;
            }
            case 9: {  // a long array of one value
                const boost::json::value element = decode(depth + 1);
                return boost::json::array(std::min(repeat_count(), room_for(element)), element);
            }
            default: {  // a big object, one value under many keys
                const std::string stem = input_.ConsumeRandomLengthString(8);
                const boost::json::value element = decode(depth + 1);
                const auto count = std::min(repeat_count(), room_for(element));
                boost::json::object object;
                for (std::size_t k = 0; k < count; ++k) object.emplace(stem + std::to_string(k), element);
                return object;
            }
        }
    }

private:
    // Mostly a few, now and then up to a few thousand: big values are slow to check.
    std::size_t repeat_count() {
        const auto count = input_.ConsumeIntegralInRange<std::size_t>(0, 16);
        return count < 16 ? count : input_.ConsumeIntegralInRange<std::size_t>(16, 4000);
    }

    // How many copies of `element` still fit in the budget of values.
    std::size_t room_for(const boost::json::value& element) {
        const std::size_t size = count_values(element);
        const std::size_t room = values_ < MOST_VALUES ? (MOST_VALUES - values_) / size : 0;
        values_ += room * size;
        return room;
    }

    static std::size_t count_values(const boost::json::value& value) {
        std::size_t count = 1;
        if (value.is_array())
            for (const auto& element : value.get_array()) count += count_values(element);
        if (value.is_object())
            for (const auto& member : value.get_object()) count += count_values(member.value());
        return count;
    }

    FuzzedDataProvider& input_;
    std::size_t values_ = 0;
};

boost::json::value value_of(const std::uint8_t* data, std::size_t size) {
    boost::json::parse_options options;
    options.max_depth = DEEPEST;
    options.allow_invalid_utf8 = true;
    boost::system::error_code error;
    boost::json::value parsed =
        boost::json::parse({reinterpret_cast<const char*>(data), size}, error, {}, options);
    if (!error) return parsed;
    FuzzedDataProvider input(data, size);
    return ValueDecoder(input).decode();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const boost::json::value value = value_of(data, size);
    fuzz::check_wire_text(ombrixapi::to_json_text(value), value);
    return 0;
}
