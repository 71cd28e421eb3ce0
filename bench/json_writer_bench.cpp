// The wire writer against Boost.JSON's own serializer on the plugin's busiest message:
// a SetLiveParameterValues request carrying 38 value records.

#include "figure_reporter.hpp"
#include "ombrixapi/json_text.hpp"
#include "ombrixapi/records.hpp"

#include <benchmark/benchmark.h>
#include <boost/json/serialize.hpp>

#include <cstdio>
#include <string>

namespace {

boost::json::object set_live_parameter_values_request() {
    boost::json::array values;
    for (int i = 0; i < 38; ++i) {
        ombrixapi::LiveParameterValue record;
        if (i < 12) {
            record = {"Axis " + std::to_string(i), -1.0 + i / 6.1};  // reals with long fractions
        } else {
            record = {"Button " + std::to_string(i), std::int64_t{i % 2}};
        }
        values.push_back(ombrixapi::to_json(record));
    }
    boost::json::object data;
    data.emplace("LiveParameterValues", std::move(values));
    data.emplace("ModelId", nullptr);
    boost::json::object request;
    request.emplace("oSPlugin", "1.0.1");
    request.emplace("Type", "Request");
    request.emplace("Method", "SetLiveParameterValues");
    request.emplace("Data", std::move(data));
    return request;
}

const boost::json::value REQUEST = set_live_parameter_values_request();

void wire_writer(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(ombrixapi::to_json_text(REQUEST));
}
BENCHMARK(wire_writer);

void boost_json_serialize(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(boost::json::serialize(REQUEST));
}
BENCHMARK(boost_json_serialize);

}  // namespace

int main(int argc, char** argv) {
    bench::run_benchmarks(argc, argv, [](const bench::RunTimes& times) {
        const auto ours = times.cpu("wire_writer");
        const auto boost = times.cpu("boost_json_serialize");
        if (!ours || !boost) return;
        std::printf("JSON writer: %.0f ns per message, Boost.JSON serialize %.0f ns: ratio %.2f (goal <= 1.5)\n", *ours,
                    *boost, *ours / *boost);
    });
}
