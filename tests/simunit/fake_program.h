// A trivial stand-in for the program on the slave side of a pseudo-terminal:
// it cuts the unit's frames out of what it reads and answers as a policy
// says. Good enough to exercise the simulated unit, nothing more.
#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/win32/win32.h"

struct SeenFrame {
    std::vector<BYTE> bytes;
    bool valid = false;  // a known frame with a right checksum
    int repeat = 0;      // how often these very bytes came before
};

class FakeProgram {
public:
    using Policy = std::function<std::vector<BYTE>(const SeenFrame&)>;

    struct Options {
        // Like the program: a read yields at most one frame, the rest of the
        // read is dropped.
        bool oneFramePerRead = false;
        // Waits before each read so that one write arrives whole.
        std::chrono::milliseconds readDelay{0};
        // Opens the port only after this long, as a program started late.
        std::chrono::milliseconds openDelay{0};
    };

    FakeProgram(std::string devicePath, Policy policy, Options options);
    FakeProgram(std::string devicePath, Policy policy)
        : FakeProgram(std::move(devicePath), std::move(policy), Options{}) {}
    ~FakeProgram();

    std::vector<SeenFrame> frames() const;
    std::vector<std::vector<BYTE>> reads() const;
    bool opened() const { return opened_; }

private:
    void Run();
    void Handle(int fd, std::vector<BYTE>& pending);

    std::string devicePath_;
    Policy policy_;
    Options options_;
    int stopFd_ = -1;
    std::atomic<bool> opened_{false};
    mutable std::mutex mutex_;
    std::vector<SeenFrame> frames_;
    std::vector<std::vector<BYTE>> reads_;
    std::map<std::vector<BYTE>, int> counts_;
    std::thread thread_;
};

// F8 to the setup command, AA to every other valid frame, nothing else.
std::vector<BYTE> AnswerRight(const SeenFrame& frame);
