#pragma once
// The frame loop with a settings file in the test's data folder: written, started with the
// loop, changed while it runs, and what the host received since.

#include "frame_loop_fixture.hpp"
#include "settings/settings_file.hpp"

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace testsupport {

class SettingsLoopFixture : public FrameLoopFixture {
protected:
    // The loop reads the settings file until it stops.
    ~SettingsLoopFixture() override { stop_loop(); }

    void write_settings(const std::string& text) {
        std::filesystem::create_directories(settings_path.parent_path());
        std::ofstream(settings_path, std::ios::binary | std::ios::trunc) << text;
    }

    void start(const std::string& text) {
        write_settings(text);
        settings.start();
        start_host();
        start_loop(&settings);
    }

    /// Writes the file and waits until the loop has taken it in, logging `expected_line`.
    bool change_settings(const std::string& text, const std::string& expected_line) {
        const auto logged_before = static_cast<std::ptrdiff_t>(log.lines().size());
        write_settings(text);
        return run_until([&] {
                   return std::find(log.lines().begin() + logged_before, log.lines().end(), expected_line) !=
                          log.lines().end();
               }) &&
               run_frames(2);
    }

    std::string read_line() const { return "Settings read from " + testsupport::utf8(settings_path); }

    /// The methods received after the first `skip` requests.
    std::vector<std::string> methods_after(std::size_t skip) const {
        const auto all = host->received_methods();
        return std::vector<std::string>(all.begin() + static_cast<std::ptrdiff_t>(skip), all.end());
    }

    std::vector<boost::json::array> values_sent_after(std::size_t skip) const {
        std::vector<boost::json::array> sent;
        for (const auto& text : texts_after(skip, "SetLiveParameterValues"))
            sent.push_back(boost::json::parse(text).at("Data").at("LiveParameterValues").as_array());
        return sent;
    }

    static bool all_at_rest(const boost::json::array& values) {
        return std::all_of(values.begin(), values.end(), [](const boost::json::value& record) {
            const auto& value = record.at("Value");
            return value.is_double() ? value.get_double() == 0.0 : value.as_int64() == 0;
        });
    }

    std::size_t lines_starting(const std::string& prefix) const {
        return static_cast<std::size_t>(std::count_if(log.lines().begin(), log.lines().end(),
                                                      [&](const std::string& line) { return line.rfind(prefix, 0) == 0; }));
    }

    const std::filesystem::path settings_path = data_home.app_directory() / "settings.toml";
    vorivaver::SettingsFile settings{settings_path};
};

}  // namespace testsupport
