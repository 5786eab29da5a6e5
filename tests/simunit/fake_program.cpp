#include "tests/simunit/fake_program.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include "protocol/frame.h"

namespace {

// The length of the frame at the start of `bytes`: 0 when more bytes are
// needed, -1 when the first byte starts no frame.
int FrameLength(const std::vector<BYTE>& bytes) {
    if (bytes.empty()) return 0;
    if (bytes[0] == frame::kSetupLead || bytes[0] == frame::kDollarLead) return 1;
    if (bytes[0] != frame::kHashLead) return -1;
    if (bytes.size() < 2) return 0;
    switch (bytes[1]) {
        case frame::kTypeCardStatus:
        case frame::kTypeHistoryEnd:
        case frame::kTypeInitialize: return frame::kShortLength;
        case frame::kTypeHistory: return frame::kHistoryLength;
        default: return -1;
    }
}

bool ChecksumRight(const std::vector<BYTE>& bytes) {
    if (bytes.size() == 1) return true;
    const int count = static_cast<int>(bytes.size()) - 1;
    return frame::Checksum(bytes.data(), count) == bytes.back();
}

}  // namespace

std::vector<BYTE> AnswerRight(const SeenFrame& seen) {
    if (!seen.valid) return {};
    return {seen.bytes[0] == frame::kSetupLead ? frame::kReplySetup : frame::kReplyAccepted};
}

FakeProgram::FakeProgram(std::string devicePath, Policy policy, Options options)
    : devicePath_(std::move(devicePath)), policy_(std::move(policy)), options_(options) {
    stopFd_ = eventfd(0, EFD_CLOEXEC);
    thread_ = std::thread([this] { Run(); });
}

FakeProgram::~FakeProgram() {
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t n = write(stopFd_, &one, sizeof one);
    thread_.join();
    close(stopFd_);
}

std::vector<SeenFrame> FakeProgram::frames() const {
    std::lock_guard lock(mutex_);
    return frames_;
}

std::vector<std::vector<BYTE>> FakeProgram::reads() const {
    std::lock_guard lock(mutex_);
    return reads_;
}

void FakeProgram::Run() {
    pollfd stop{stopFd_, POLLIN, 0};
    if (poll(&stop, 1, static_cast<int>(options_.openDelay.count())) != 0) return;
    const int fd = open(devicePath_.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return;
    opened_ = true;
    std::vector<BYTE> pending;
    for (;;) {
        pollfd fds[2] = {{fd, POLLIN, 0}, {stopFd_, POLLIN, 0}};
        if (poll(fds, 2, -1) < 0 || fds[1].revents != 0) break;
        if (options_.readDelay.count() > 0) std::this_thread::sleep_for(options_.readDelay);
        Handle(fd, pending);
    }
    close(fd);
}

void FakeProgram::Handle(int fd, std::vector<BYTE>& pending) {
    BYTE buffer[512];
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n <= 0) return;
    pending.insert(pending.end(), buffer, buffer + n);
    {
        std::lock_guard lock(mutex_);
        reads_.emplace_back(buffer, buffer + n);
    }
    for (;;) {
        const int length = FrameLength(pending);
        if (length == 0 || (length > 0 && static_cast<std::size_t>(length) > pending.size())) {
            return;  // the rest of the frame is still on its way
        }
        SeenFrame seen;
        const std::size_t taken = length < 0 ? 1 : static_cast<std::size_t>(length);
        seen.bytes.assign(pending.begin(), pending.begin() + static_cast<long>(taken));
        seen.valid = length > 0 && ChecksumRight(seen.bytes);
        pending.erase(pending.begin(), pending.begin() + static_cast<long>(taken));
        {
            std::lock_guard lock(mutex_);
            seen.repeat = counts_[seen.bytes]++;
            frames_.push_back(seen);
        }
        const std::vector<BYTE> reply = policy_(seen);
        if (!reply.empty()) {
            [[maybe_unused]] const ssize_t w = write(fd, reply.data(), reply.size());
        }
        if (options_.oneFramePerRead) {
            pending.clear();
            return;
        }
    }
}
