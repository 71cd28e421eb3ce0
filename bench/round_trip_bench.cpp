// Sequential request/reply round trips against ombrix-stage-sim running as a separate
// process on loopback: the client's get_connection_status against a bare Beast client
// that writes the same request text and reads the reply text without parsing it.

#include "figure_reporter.hpp"
#include "simulated_host_process.hpp"
#include "ombrixapi/ombrix_request.hpp"

#include <benchmark/benchmark.h>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>

#include <cstdio>
#include <string>
#include <vector>

namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;

const std::string REQUEST_TEXT = R"({"oSPlugin": "1.0.1", "Type": "Request", "Method": "GetConnectionStatus", "Data": {}})";

bench::SimulatedHostProcess& simulated_host() {
    static bench::SimulatedHostProcess host;  // shared by both benchmarks
    return host;
}

void client_round_trip(benchmark::State& state) {
    asio::io_context context;
    ombrixapi::OmbrixRequest client(simulated_host().port(), "127.0.0.1");
    asio::co_spawn(context, [&]() -> asio::awaitable<void> {
        co_await client.get_connection_status();  // opens the connection outside the timing
        for (auto _ : state) benchmark::DoNotOptimize(co_await client.get_connection_status());
        co_await client.close_connection();  // ends the client's reader, so that run() returns
    }, asio::detached);
    context.run();
    state.counters["calls/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(client_round_trip)->UseRealTime()->MinTime(0.5)->Repetitions(7)->ReportAggregatesOnly(true);

void bare_beast_round_trip(benchmark::State& state) {
    asio::io_context context;
    asio::co_spawn(context, [&]() -> asio::awaitable<void> {
        beast::websocket::stream<beast::tcp_stream> stream(context);
        asio::ip::tcp::resolver resolver(context);
        const auto endpoints =
            co_await resolver.async_resolve("127.0.0.1", std::to_string(simulated_host().port()), asio::use_awaitable);
        co_await beast::get_lowest_layer(stream).async_connect(endpoints, asio::use_awaitable);
        beast::get_lowest_layer(stream).socket().set_option(asio::ip::tcp::no_delay(true));
        co_await stream.async_handshake("127.0.0.1", "/", asio::use_awaitable);
        stream.text(true);
        beast::flat_buffer reply;
        for (auto _ : state) {
            co_await stream.async_write(asio::buffer(REQUEST_TEXT), asio::use_awaitable);
            co_await stream.async_read(reply, asio::use_awaitable);
            benchmark::DoNotOptimize(reply.data());
            reply.clear();
        }
        co_await stream.async_close(beast::websocket::close_code::normal, asio::use_awaitable);
    }, asio::detached);
    context.run();
    state.counters["calls/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(bare_beast_round_trip)->UseRealTime()->MinTime(0.5)->Repetitions(7)->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
    // Repetitions of the two benchmarks alternate, so both meet the same machine.
    std::vector<char*> arguments(argv, argv + argc);
    std::string interleave = "--benchmark_enable_random_interleaving=true";
    arguments.insert(arguments.begin() + 1, interleave.data());
    int count = static_cast<int>(arguments.size());
    bench::run_benchmarks(count, arguments.data(), [](const bench::RunTimes& times) {
        // Medians of seven runs: two processes share two cores, so single runs scatter.
        const auto client = times.real("client_round_trip/min_time:0.500/repeats:7/real_time_median");
        const auto bare = times.real("bare_beast_round_trip/min_time:0.500/repeats:7/real_time_median");
        if (!client || !bare) return;
        std::printf("Round trip: client %.1f us (%.0f calls/s), bare Beast %.1f us (%.0f calls/s): ratio %.2f "
                    "(goal <= 1.25)\n",
                    *client / 1000, 1e9 / *client, *bare / 1000, 1e9 / *bare, *client / *bare);
    });
}
