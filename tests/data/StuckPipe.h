#pragma once
// A named pipe where a database file is expected. Opening or reading one waits for a writer, so
// a program that does either would hang the test: once `patience` has passed, this feeds the
// pipe (zeros, then end of file) until it goes away, so a reader stuck on it comes free and the
// test can fail instead of hanging. stuck() says whether anyone had to be freed.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <fcntl.h>
#include <filesystem>
#include <mutex>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace tv {

class StuckPipe {
public:
    explicit StuckPipe(const std::filesystem::path& path,
                       std::chrono::milliseconds patience = std::chrono::seconds(3))
        : path_(path) {
        EXPECT_EQ(::mkfifo(path.c_str(), 0600), 0) << path;
        feeder_ = std::thread([this, patience] {
            std::unique_lock lock(mutex_);
            // The test ending wakes this at once; a reader gets `patience` to finish by itself.
            if (ended_.wait_for(lock, patience, [this] { return done_.load(); }))
                return;
            // From then on, look for a stuck reader until the test ends.
            while (!ended_.wait_for(lock, std::chrono::milliseconds(10),
                                    [this] { return done_.load(); })) {
                // Succeeds only while someone has the pipe open for reading.
                const int fd = ::open(path_.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
                if (fd < 0)
                    continue;
                static const char zeros[4096] = {};
                stuck_ = true;
                [[maybe_unused]] const ssize_t fed = ::write(fd, zeros, sizeof zeros);
                ::close(fd);
            }
        });
    }
    ~StuckPipe() {
        {
            std::lock_guard lock(mutex_);
            done_ = true;
        }
        ended_.notify_all();
        feeder_.join();
    }
    StuckPipe(const StuckPipe&) = delete;
    StuckPipe& operator=(const StuckPipe&) = delete;

    bool stuck() const { return stuck_; }

private:
    std::filesystem::path path_;
    std::atomic<bool> done_{false}, stuck_{false};
    std::mutex mutex_;
    std::condition_variable ended_;
    std::thread feeder_;
};

} // namespace tv
