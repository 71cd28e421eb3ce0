// Reading a whole file of bounded size into a buffer sized by what was measured: a file that
// grew since, within the limit or past it, is read whole or seen to be too large.
#include "platform/bounded_read.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

namespace {

struct Case {
    const char* title;
    std::size_t measured;
    std::size_t actual;
    std::size_t expected;  // bytes read: at most the limit + 1
};

constexpr std::size_t LIMIT = 1000;

class BoundedRead : public testing::TestWithParam<Case> {};

TEST_P(BoundedRead, ReadsWhatIsThereUpToAByteBeyondTheLimit) {
    const Case& c = GetParam();
    std::string file(c.actual, '\0');
    for (std::size_t i = 0; i < file.size(); ++i) file[i] = static_cast<char>('a' + i % 26);
    std::size_t offset = 0;
    // A few bytes at a time, as a read may give.
    const auto read = [&](char* buffer, std::size_t size) {
        const std::size_t count = std::min({size, file.size() - offset, std::size_t{7}});
        std::memcpy(buffer, file.data() + offset, count);
        offset += count;
        return count;
    };
    const std::string content = vorivaver::platform::read_bounded(c.measured, LIMIT, read);
    EXPECT_EQ(content, file.substr(0, c.expected));
}

INSTANTIATE_TEST_SUITE_P(
    Files, BoundedRead,
    testing::Values(Case{"AsMeasured", 100, 100, 100}, Case{"Empty", 0, 0, 0}, Case{"Shrunk", 100, 40, 40},
                    Case{"GrewWithinTheLimit", 10, 900, 900}, Case{"AtTheLimit", 1000, 1000, 1000},
                    Case{"GrewPastTheLimit", 10, 5000, 1001}, Case{"MeasuredPastTheLimit", 5000, 5000, 1001}),
    [](const auto& info) { return info.param.title; });

}  // namespace
