// The wire text must match python3's json.dumps byte for byte; python3 is the oracle.

#include "ombrixapi/json_text.hpp"

#include <boost/json/serialize.hpp>
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <limits>
#include <random>
#include <sstream>

namespace {

using boost::json::array;
using boost::json::object;
using boost::json::value;
using ombrixapi::format_real;
using ombrixapi::to_json_text;

struct TextCase {
    value input;
    std::string expected;
};

TEST(JsonText, WritesTheWireLayout) {
    const std::vector<TextCase> cases = {
        {object{{"oSPlugin", "1.0.1"}, {"Type", "Request"}, {"Method", "GetConnectionStatus"}, {"Data", object{}}},
         R"({"oSPlugin": "1.0.1", "Type": "Request", "Method": "GetConnectionStatus", "Data": {}})"},
        {object{{"b", 1}, {"a", array{nullptr, true, false, array{}}}}, R"({"b": 1, "a": [null, true, false, []]})"},
        {value(-42), "-42"},
        {value(std::numeric_limits<std::uint64_t>::max()), "18446744073709551615"},
        {value("caf\u00e9"), R"("caf\u00e9")"},
        {value("a/b\"c\\d\b\f\n\r\t"), R"("a/b\"c\\d\b\f\n\r\t")"},
        {value(std::string("\x01\x1f\x7f", 3)), R"("\u0001\u001f\u007f")"},
        {value("\U0001F600"), R"("\ud83d\ude00")"},
        {value("\u30fb"), R"("\u30fb")"},
        {value(std::string("ok\xff\xc3", 4)), R"("ok\ufffd\ufffd")"},
        {value(std::string("\xed\xa0\x80", 3)), R"("\ufffd\ufffd\ufffd")"},
    };
    for (const auto& c : cases) EXPECT_EQ(to_json_text(c.input), c.expected) << boost::json::serialize(c.input);
}

TEST(JsonText, WritesRealsInShortestRoundTripForm) {
    const std::vector<std::pair<double, std::string>> cases = {
        {0.0, "0.0"},
        {-0.0, "-0.0"},
        {2.0, "2.0"},
        {-1.0, "-1.0"},
        {0.5, "0.5"},
        {0.1, "0.1"},
        {0.0001, "0.0001"},
        {0.00001, "1e-05"},
        {std::ldexp(1.0, -15), "3.0517578125e-05"},
        {5e-05, "5e-05"},
        {1e15, "1000000000000000.0"},
        {9999999999999998.0, "9999999999999998.0"},
        {1e16, "1e+16"},
        {1.5e300, "1.5e+300"},
        {5e-324, "5e-324"},
        {123456.789, "123456.789"},
        {std::numeric_limits<double>::quiet_NaN(), "NaN"},
        {std::numeric_limits<double>::infinity(), "Infinity"},
        {-std::numeric_limits<double>::infinity(), "-Infinity"},
    };
    for (const auto& [number, expected] : cases) {
        EXPECT_EQ(format_real(number), expected);
        EXPECT_EQ(to_json_text(value(number)), expected);
    }
}

// Random documents: nested objects and arrays of integers, reals drawn from all bit
// patterns, and texts mixing ASCII, controls, U+007F, BMP and astral characters.
class DocumentGenerator {
public:
    explicit DocumentGenerator(std::uint64_t seed) : random_(seed) {}

    value document(int depth = 0) {
        const int kind = pick(depth < 3 ? 8 : 6);
        switch (kind) {
            case 0: return nullptr;
            case 1: return pick(2) == 0;
            case 2: return static_cast<std::int64_t>(random_()) >> pick(63);
            case 3: return real();
            case 4:
            case 5: return text();
            case 6: {
                array items;
                for (int i = pick(5); i > 0; --i) items.push_back(document(depth + 1));
                return items;
            }
            default: {
                object members;
                for (int i = pick(5); i > 0; --i) members[std::string(text().get_string()) + std::to_string(i)] = document(depth + 1);
                return members;
            }
        }
    }

private:
    int pick(int bound) { return static_cast<int>(random_() % static_cast<std::uint64_t>(bound)); }

    value real() {
        switch (pick(4)) {
            case 0: return static_cast<double>(pick(2000) - 1000);
            case 1: return std::ldexp(static_cast<double>(pick(1 << 20)), pick(120) - 80);
            default: {
                double number;
                do number = std::bit_cast<double>(random_()); while (!std::isfinite(number));
                return number;
            }
        }
    }

    value text() {
        static const char32_t samples[] = {U'a', U'Z', U' ', U'"', U'\\', U'/', U'\b', U'\f', U'\n', U'\r', U'\t',
                                          U'\x01', U'\x1f', U'\x7f', U'\x80', U'\u00e9', U'\u30fb', U'\u3042',
                                          U'\uffff', U'\U0001F600', U'\U0010FFFF', U'~'};
        std::string out;
        for (int i = pick(8); i > 0; --i) append_utf8(out, samples[pick(sizeof samples / sizeof samples[0])]);
        return value(out);
    }

    static void append_utf8(std::string& out, char32_t c) {
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xc0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3f));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xe0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3f));
            out += static_cast<char>(0x80 | (c & 0x3f));
        } else {
            out += static_cast<char>(0xf0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3f));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3f));
            out += static_cast<char>(0x80 | (c & 0x3f));
        }
    }

    std::mt19937_64 random_;
};

#ifndef _WIN32
std::vector<std::string> python_dumps(const std::vector<value>& documents) {
    const std::string input_path = testing::TempDir() + "json_text_oracle_input.txt";
    {
        std::ofstream input(input_path, std::ios::binary);
        for (const auto& document : documents) input << boost::json::serialize(document) << '\n';
    }
    const std::string command =
        "python3 -c 'import json,sys\nfor line in sys.stdin: print(json.dumps(json.loads(line)))' < " + input_path;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return {};
    std::string output;
    char buffer[65536];
    for (std::size_t count; (count = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) output.append(buffer, count);
    pclose(pipe);
    std::vector<std::string> lines;
    std::istringstream stream(output);
    for (std::string line; std::getline(stream, line);) lines.push_back(line);
    return lines;
}

#endif

TEST(JsonText, MatchesPythonJsonDumpsOnGeneratedDocuments) {
#ifdef _WIN32
    GTEST_SKIP() << "python3, the reference, is a Linux program: the Linux stages compare the writer with it";
#else
    DocumentGenerator generator(20261215);
    std::vector<value> documents;
    for (int i = 0; i < 3000; ++i) documents.push_back(generator.document());

    const std::vector<std::string> expected = python_dumps(documents);
    ASSERT_EQ(expected.size(), documents.size()) << "python3 did not answer for every document";
    for (std::size_t i = 0; i < documents.size(); ++i) {
        ASSERT_EQ(to_json_text(documents[i]), expected[i]) << "document " << i;
    }
#endif
}

}  // namespace
