#pragma once
// A count of frames kept in a small file that a measured program and frame_loop_bench both
// map: the program adds one at every frame and the benchmark reads it whenever it likes,
// neither with a system call.

#include <atomic>
#include <cstdint>
#include <stdexcept>
#include <string>

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

namespace bench {

/// The environment variable that names the counter's file to a measured program.
inline constexpr const char* FRAME_COUNTER_VARIABLE = "VORIVAVER_BENCH_FRAMES";

class FrameCounter {
public:
    /// Maps `path`, creating it (counting from 0) when it does not exist.
    explicit FrameCounter(const std::string& path) {
        const int file = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (file < 0) throw std::runtime_error("opening the frame counter " + path + " failed");
        if (ftruncate(file, sizeof(std::uint64_t)) != 0) {
            close(file);
            throw std::runtime_error("sizing the frame counter " + path + " failed");
        }
        void* mapped = mmap(nullptr, sizeof(std::uint64_t), PROT_READ | PROT_WRITE, MAP_SHARED, file, 0);
        close(file);
        if (mapped == MAP_FAILED) throw std::runtime_error("mapping the frame counter " + path + " failed");
        count_ = static_cast<std::atomic<std::uint64_t>*>(mapped);
    }
    ~FrameCounter() { munmap(count_, sizeof(std::uint64_t)); }
    FrameCounter(const FrameCounter&) = delete;
    FrameCounter& operator=(const FrameCounter&) = delete;

    void add_frame() { count_->fetch_add(1, std::memory_order_relaxed); }
    std::uint64_t frames() const { return count_->load(std::memory_order_relaxed); }

private:
    std::atomic<std::uint64_t>* count_;
};

}  // namespace bench
