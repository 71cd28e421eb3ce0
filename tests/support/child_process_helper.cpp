// A program for the tests of ChildProcess, the same on every platform:
//   numbers OUT ERR   writes 1..OUT to standard output and 1..ERR to standard error
//   unfinished        writes "one\ntwo" and, to standard error, "oops": no last line end
//   linger            writes "started", then waits 30 seconds
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "numbers" && argc == 4) {
        for (int i = 1; i <= std::atoi(argv[2]); ++i) std::printf("%d\n", i);
        std::fflush(stdout);
        for (int i = 1; i <= std::atoi(argv[3]); ++i) std::fprintf(stderr, "%d\n", i);
        return 0;
    }
    if (mode == "unfinished") {
        std::fputs("one\ntwo", stdout);
        std::fputs("oops", stderr);
        return 0;
    }
    if (mode == "linger") {
        std::puts("started");
        std::fflush(stdout);
        std::this_thread::sleep_for(std::chrono::seconds(30));
        return 0;
    }
    std::fprintf(stderr, "usage: child_process_helper numbers OUT ERR | unfinished | linger\n");
    return 2;
}
