// What the simulated host's live view holds in memory: a plugin sets 200,000 live parameter
// ids on ombrix-stage-sim without its view and on one with it, and then 20 pages open the
// view's update channel and never read it. Prints how much each host grew, the view's share
// as a ratio of the plain host's growth, and what the 20 pages added.
// Usage: live_view_memory_bench [PROGRAM, default: the ombrix-stage-sim beside it]. Linux:
// it reads /proc.

#include "child_process.hpp"
#include "port_in_log.hpp"

#include "ombrixapi/ombrix_request.hpp"

#include <boost/asio/as_tuple.hpp>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
using namespace std::chrono_literals;

constexpr int IDS = 200'000;
constexpr int IDS_PER_REQUEST = 5'000;
constexpr int PAGES = 20;

// The process's resident memory now, in MiB.
double resident_mib(testsupport::ProcessId pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.starts_with("VmRSS:")) return std::stod(line.substr(6)) / 1024.0;
    return 0;
}

// Waits until the resident memory has stayed the same for a second (at most a minute):
// the host has built and started writing what it was asked for.
double settled_resident_mib(testsupport::ProcessId pid) {
    double last = resident_mib(pid);
    int unchanged = 0;
    for (int look = 0; look < 240 && unchanged < 4; ++look) {
        std::this_thread::sleep_for(250ms);
        const double now = resident_mib(pid);
        unchanged = now == last ? unchanged + 1 : 0;
        last = now;
    }
    return last;
}

asio::awaitable<void> set_ids(ombrixapi::OmbrixRequest& plugin) {
    for (int first = 0; first < IDS; first += IDS_PER_REQUEST) {
        std::vector<ombrixapi::LiveParameterValue> values;
        for (int id = first; id < first + IDS_PER_REQUEST; ++id)
            values.push_back({"Parameter " + std::to_string(id), 0.5});
        co_await plugin.set_live_parameter_values(std::move(values));
    }
}

// Runs `task` to its end; the plugins' readers stay pending for the next one.
void run(asio::io_context& context, asio::awaitable<void> task) {
    asio::co_spawn(context, std::move(task), [&context](std::exception_ptr failure) {
        if (failure) std::rethrow_exception(failure);
        context.stop();
    });
    context.restart();
    context.run();
}

using Page = websocket::stream<beast::tcp_stream>;

// Opens the update channel as the view's own page does, and never reads from it. Sets
// `opened` when the view took it.
asio::awaitable<void> open_page(Page& page, int view_port, int& opened) {
    const asio::ip::tcp::endpoint view(asio::ip::address_v4::loopback(), static_cast<std::uint16_t>(view_port));
    co_await beast::get_lowest_layer(page).async_connect(view, asio::use_awaitable);
    const std::string host = "127.0.0.1:" + std::to_string(view_port);
    const std::string origin = "http://" + host;
    page.set_option(websocket::stream_base::decorator(
        [origin](websocket::request_type& request) { request.set(beast::http::field::origin, origin); }));
    const std::string target = "/updates";
    auto [error] = co_await page.async_handshake(host, target, asio::as_tuple(asio::use_awaitable));
    if (!error) ++opened;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string program =
        argc > 1 ? argv[1]
                 : (std::filesystem::read_symlink("/proc/self/exe").parent_path() / "ombrix-stage-sim").string();
    testsupport::ChildProcess plain_host(program, {"--port", "0"});
    testsupport::ChildProcess viewed_host(program, {"--port", "0", "--view", "0"});
    if (!plain_host.wait_for_line([](const std::string& line) { return line.starts_with("listening on "); }) ||
        !viewed_host.wait_for_line([](const std::string& line) { return line.starts_with("live view on "); })) {
        std::fprintf(stderr, "live_view_memory_bench: %s did not start\n", program.c_str());
        return 1;
    }
    const std::string plugin_pattern = R"(listening on ws://127\.0\.0\.1:(\d+)/)";
    const double plain_start = resident_mib(plain_host.pid());
    const double viewed_start = resident_mib(viewed_host.pid());

    asio::io_context context;
    ombrixapi::OmbrixRequest plain_plugin(bench::port_in_log(plain_host, plugin_pattern), "127.0.0.1");
    ombrixapi::OmbrixRequest viewed_plugin(bench::port_in_log(viewed_host, plugin_pattern), "127.0.0.1");
    run(context, set_ids(plain_plugin));
    run(context, set_ids(viewed_plugin));
    const double plain_grown = settled_resident_mib(plain_host.pid()) - plain_start;
    const double viewed_with_ids = settled_resident_mib(viewed_host.pid());
    const double viewed_grown = viewed_with_ids - viewed_start;

    const int view_port = bench::port_in_log(viewed_host, R"(live view on http://127\.0\.0\.1:(\d+)/)");
    std::vector<std::unique_ptr<Page>> pages;
    int opened = 0;
    for (int page = 0; page < PAGES; ++page) {
        pages.push_back(std::make_unique<Page>(context));
        run(context, open_page(*pages.back(), view_port, opened));
    }
    const double pages_grown = settled_resident_mib(viewed_host.pid()) - viewed_with_ids;

    std::printf("program: %s\n", program.c_str());
    std::printf("%d live parameter ids: the host without its view grew %.1f MiB, with it %.1f MiB; "
                "the view's share %.1f MiB (%.2f times the host's own)\n",
                IDS, plain_grown, viewed_grown, viewed_grown - plain_grown,
                plain_grown > 0 ? (viewed_grown - plain_grown) / plain_grown : 0.0);
    std::printf("%d pages that never read (%d taken by the view): the host grew %.1f MiB more (%.2f times the view's share)\n",
                PAGES, opened, pages_grown, viewed_grown > plain_grown ? pages_grown / (viewed_grown - plain_grown) : 0.0);
    return 0;
}
