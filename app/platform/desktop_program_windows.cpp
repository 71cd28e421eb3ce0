#include "platform/desktop_program.hpp"

#include "ombrixapi/log.hpp"

#include <SDL.h>

#include <cstdio>
#include <string>

#include <windows.h>

namespace vorivaver::platform {
namespace {

bool output_is_received = false;

// While it exists, a vORivaver runs in this session ("Local\\") and its files are in use:
// packaging/windows/installer.nsi looks for this name. It goes with the process, however
// that ends.
constexpr const wchar_t* RUNNING_MUTEX = L"Local\\vORivaver-running";

bool is_usable(HANDLE handle) { return handle && handle != INVALID_HANDLE_VALUE; }

// Runs on a thread of its own that Windows starts for the console event.
BOOL WINAPI on_console_event(DWORD event) {
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    if (SDL_PushEvent(&quit) != 1) {
        // SDL is not running (yet, or any more): nothing is in flight that could be lost.
        ExitProcess(0);
    }
    if (event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT) return TRUE;
    // A closed console, a log-off or a shut-down: Windows ends the process as soon as this
    // returns, so it waits here while the frame loop ends the program, status 0.
    Sleep(INFINITE);
    return TRUE;
}

}  // namespace

void prepare_desktop_program() {
    // SDL2.dll loads some libraries by bare name (XInput1_3.dll, d3dcompiler, libEGL,
    // libGLESv2); where System32 lacks one, the standard search goes on to the current
    // folder and PATH, whose DLLs anyone may have put there. From here on only the
    // program's folder and System32 are searched. SDL2.dll, SDL2_ttf.dll and
    // libfreetype.dll, which the program imports, were loaded from its folder before main.
    const bool search_restricted =
        SetDefaultDllDirectories(LOAD_LIBRARY_SEARCH_APPLICATION_DIR | LOAD_LIBRARY_SEARCH_SYSTEM32);
    const DWORD search_error = GetLastError();
    const bool running_shown = CreateMutexW(nullptr, FALSE, RUNNING_MUTEX) != nullptr;
    const DWORD mutex_error = GetLastError();

    output_is_received = is_usable(GetStdHandle(STD_OUTPUT_HANDLE));
    if (AttachConsole(ATTACH_PARENT_PROCESS) && !output_is_received) {
        // Started from a console without redirection: the log lines go to that console.
        if (std::freopen("CONOUT$", "w", stdout) && std::freopen("CONOUT$", "w", stderr)) output_is_received = true;
    }
    SetConsoleCtrlHandler(on_console_event, TRUE);

    if (!search_restricted)
        ombrixapi::log_line("The DLL search is not restricted to the program's folder and System32: "
                            "SetDefaultDllDirectories failed with error " + std::to_string(search_error));
    if (!running_shown)
        ombrixapi::log_line("The setup program cannot tell that vORivaver runs: CreateMutexW failed with error " +
                            std::to_string(mutex_error));
}

void report_fatal_error(const std::string& text) {
    ombrixapi::log_line(text);
    if (output_is_received) return;
    const int length = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(), length);
    MessageBoxW(nullptr, wide.c_str(), L"vORivaver", MB_OK | MB_ICONERROR);
}

}  // namespace vorivaver::platform
