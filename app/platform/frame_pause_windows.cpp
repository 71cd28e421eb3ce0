#include "platform/frame_pause.hpp"

#include "platform/high_resolution_timer_windows.hpp"
#include "ombrixapi/log.hpp"

#include <optional>
#include <string>
#include <system_error>

#include <windows.h>

namespace vorivaver::platform {
namespace {

std::string system_message(DWORD error) { return std::system_category().message(static_cast<int>(error)); }

// Windows 11 ignores the timer resolution a process asks for (SDL asks for 1 ms) while its
// windows are minimised or hidden, unless the process opts out. Returns how that went.
std::string opt_out_of_timer_throttling() {
    PROCESS_POWER_THROTTLING_STATE state{};
    state.Version = PROCESS_POWER_THROTTLING_CURRENT_VERSION;
    state.ControlMask = PROCESS_POWER_THROTTLING_IGNORE_TIMER_RESOLUTION;
    state.StateMask = 0;  // the resolution asked for always holds
    if (SetProcessInformation(GetCurrentProcess(), ProcessPowerThrottling, &state, sizeof state))
        return "timer-resolution throttling off";
    return "timer-resolution throttling not turned off: " + system_message(GetLastError());
}

// Wine's ntdll exports this and Windows' does not.
bool under_wine() {
    const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    return ntdll && GetProcAddress(ntdll, "wine_get_version");
}

}  // namespace

struct FramePause::Timers {
    std::optional<HighResolutionTimer> high_resolution;
};

FramePause::FramePause(const boost::asio::any_io_executor& executor)
    : executor_(executor), timers_(std::make_unique<Timers>()) {
    const std::string throttling = opt_out_of_timer_throttling();
    std::string timer;
    if (under_wine()) {
        // Wine takes the flag without checking it, and its timers follow the host system's,
        // which need no high resolution.
        timer = "standard timer (under Wine)";
    } else {
        try {
            timers_->high_resolution.emplace();
            timer = "high-resolution waitable timer";
        } catch (const std::system_error& error) {
            timer = "standard timer (no high-resolution waitable timer: " + error.code().message() + ")";
        }
    }
    ombrixapi::log_line("Frame pause: " + timer + "; " + throttling);
}

FramePause::~FramePause() = default;

void FramePause::sleep(std::chrono::milliseconds duration) {
    if (timers_->high_resolution) {
        try {
            timers_->high_resolution->sleep(duration);
            return;
        } catch (const std::system_error& error) {
            // Not expected once the timer exists; the frames go on with the standard one.
            ombrixapi::log_line("Frame pause: standard timer from now on (" + std::string(error.what()) + ")");
            timers_->high_resolution.reset();
        }
    }
    Sleep(static_cast<DWORD>(duration.count()));
}

}  // namespace vorivaver::platform
