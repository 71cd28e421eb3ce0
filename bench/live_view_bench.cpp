// What the simulated host's live view costs: a plugin sets 100 live parameters every 10 ms,
// once on ombrix-stage-sim without its view and once on one with its view and a page
// reading the update channel. Prints the updates the page received per second (in all, and
// for the busiest parameter: at most 50 are allowed) and the host's CPU time in both runs.
// Usage: live_view_bench [SECONDS per run, default 20]. Linux: it reads /proc.

#include "child_process.hpp"
#include "port_in_log.hpp"

#include "ombrixapi/ombrix_request.hpp"

#include <boost/asio/as_tuple.hpp>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/json/parse.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
using namespace std::chrono_literals;

constexpr int PARAMETERS = 100;
constexpr auto SET_PERIOD = 10ms;

// The process's user and system CPU time so far, in seconds.
double cpu_seconds(testsupport::ProcessId pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    const std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    std::istringstream fields(text.substr(text.rfind(')') + 2));  // after the command's name
    std::vector<std::string> values{std::istream_iterator<std::string>(fields), {}};
    // Fields 14 and 15 of the file (utime, stime); the first two are cut off above.
    return (std::stod(values.at(11)) + std::stod(values.at(12))) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

struct Figures {
    double host_cpu_share = 0;  // CPU seconds per second of the run
    double page_updates_per_second = 0;
    double busiest_parameter_updates_per_second = 0;
};

asio::awaitable<void> set_values_until(ombrixapi::OmbrixRequest& plugin, std::chrono::steady_clock::time_point end) {
    asio::steady_timer tick(co_await asio::this_coro::executor);
    for (int round = 0; std::chrono::steady_clock::now() < end; ++round) {
        tick.expires_after(SET_PERIOD);
        std::vector<ombrixapi::LiveParameterValue> values;
        for (int id = 0; id < PARAMETERS; ++id)
            values.push_back({"P" + std::to_string(id), std::sin(round * 0.05 + id)});
        co_await plugin.set_live_parameter_values(std::move(values));
        co_await tick.async_wait(asio::use_awaitable);
    }
}

asio::awaitable<void> read_page(int view_port, int& updates, std::map<std::string, int>& per_parameter) {
    websocket::stream<beast::tcp_stream> page(co_await asio::this_coro::executor);
    co_await beast::get_lowest_layer(page).async_connect(
        asio::ip::tcp::endpoint(asio::ip::address_v4::loopback(), static_cast<std::uint16_t>(view_port)),
        asio::use_awaitable);
    const std::string host = "127.0.0.1:" + std::to_string(view_port);
    const std::string origin = "http://" + host;
    page.set_option(websocket::stream_base::decorator(
        [origin](websocket::request_type& request) { request.set(beast::http::field::origin, origin); }));
    co_await page.async_handshake(host, "/updates", asio::use_awaitable);
    for (beast::flat_buffer buffer;; buffer.clear()) {
        auto [error, size] = co_await page.async_read(buffer, asio::as_tuple(asio::use_awaitable));
        if (error) co_return;
        ++updates;
        const auto update = boost::json::parse(beast::buffers_to_string(buffer.data())).as_object();
        if (const auto* parameters = update.if_contains("parameters"))
            for (const auto& parameter : parameters->as_array()) ++per_parameter[std::string(parameter.at("id").as_string())];
    }
}

Figures measure(const testsupport::ChildProcess& host, int plugin_port, int view_port, bool with_page,
                std::chrono::seconds length) {
    asio::io_context context;
    ombrixapi::OmbrixRequest plugin(plugin_port, "127.0.0.1");
    int updates = 0;
    std::map<std::string, int> per_parameter;
    if (with_page) asio::co_spawn(context, read_page(view_port, updates, per_parameter), asio::detached);
    const double cpu_before = cpu_seconds(host.pid());
    const auto started = std::chrono::steady_clock::now();
    asio::co_spawn(context, set_values_until(plugin, started + length), [&](std::exception_ptr failure) {
        if (failure) std::rethrow_exception(failure);
        context.stop();
    });
    context.run();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    Figures figures;
    figures.host_cpu_share = (cpu_seconds(host.pid()) - cpu_before) / seconds;
    figures.page_updates_per_second = updates / seconds;
    for (const auto& [id, count] : per_parameter)
        figures.busiest_parameter_updates_per_second = std::max(figures.busiest_parameter_updates_per_second, count / seconds);
    return figures;
}

}  // namespace

int main(int argc, char** argv) {
    const std::chrono::seconds length(argc > 1 ? std::stoi(argv[1]) : 20);
    const auto program = (std::filesystem::read_symlink("/proc/self/exe").parent_path() / "ombrix-stage-sim").string();
    testsupport::ChildProcess plain_host(program, {"--port", "0"});
    testsupport::ChildProcess viewed_host(program, {"--port", "0", "--view", "0"});
    if (!plain_host.wait_for_line([](const std::string& line) { return line.starts_with("listening on "); }) ||
        !viewed_host.wait_for_line([](const std::string& line) { return line.starts_with("live view on "); })) {
        std::fprintf(stderr, "live_view_bench: ombrix-stage-sim did not start\n");
        return 1;
    }
    const std::string plugin_pattern = R"(listening on ws://127\.0\.0\.1:(\d+)/)";
    const Figures without_view = measure(plain_host, bench::port_in_log(plain_host, plugin_pattern), 0, false, length);
    const Figures with_page = measure(viewed_host, bench::port_in_log(viewed_host, plugin_pattern),
                                      bench::port_in_log(viewed_host, R"(live view on http://127\.0\.0\.1:(\d+)/)"), true, length);
    std::printf("plugin: %d live parameters set every %lld ms, %lld s per run\n", PARAMETERS,
                static_cast<long long>(SET_PERIOD.count()), static_cast<long long>(length.count()));
    std::printf("page: %.1f updates/s; busiest parameter: %.1f updates/s (at most 50 allowed)\n",
                with_page.page_updates_per_second, with_page.busiest_parameter_updates_per_second);
    std::printf("ombrix-stage-sim CPU: %.2f%% without the view, %.2f%% with it and a page open (+%.2f points)\n",
                100 * without_view.host_cpu_share, 100 * with_page.host_cpu_share,
                100 * (with_page.host_cpu_share - without_view.host_cpu_share));
    return with_page.busiest_parameter_updates_per_second <= 50.0 ? 0 : 1;
}
