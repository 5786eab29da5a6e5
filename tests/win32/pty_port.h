// A pseudo-terminal standing in for a serial port: COM3 is pointed at its
// slave side through a link in a temporary configuration folder, and the
// test plays the far end on the master side. Terminal requests on the
// master act on the slave, so tcgetattr there shows the port's settings.
#pragma once

#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "platform/win32/win32.h"
#include "tests/win32/temp_folder.h"

class PtyPort : public ::testing::Test {
protected:
    void SetUp() override {
        int slave = -1;
        char name[128] = {};
        ASSERT_EQ(openpty(&m_master, &slave, name, nullptr, nullptr), 0);
        close(slave);
        m_slavePath = name;
        const std::string ports = m_config.Path() + "/tollvue/ports";
        ASSERT_EQ(mkdir((m_config.Path() + "/tollvue").c_str(), 0755), 0);
        ASSERT_EQ(mkdir(ports.c_str(), 0755), 0);
        ASSERT_EQ(symlink(name, (ports + "/com3").c_str()), 0);
        setenv("XDG_CONFIG_HOME", m_config.Path().c_str(), 1);
    }

    void TearDown() override {
        if (m_port != INVALID_HANDLE_VALUE) CloseHandle(m_port);
        CloseMaster();
        unsetenv("XDG_CONFIG_HOME");
    }

    HANDLE Open(DWORD flags = FILE_FLAG_OVERLAPPED) {
        m_port = CreateFileA("COM3", GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, flags, nullptr);
        return m_port;
    }

    void Send(const std::string& bytes) {
        ASSERT_EQ(write(m_master, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    }

    // What the far end received within the time given.
    std::string Receive(std::size_t count, int milliseconds = 5000) {
        std::string bytes;
        while (bytes.size() < count) {
            pollfd ready{m_master, POLLIN, 0};
            if (poll(&ready, 1, milliseconds) <= 0) break;
            char chunk[256];
            const ssize_t got = read(m_master, chunk, sizeof chunk);
            if (got <= 0) break;
            bytes.append(chunk, static_cast<std::size_t>(got));
        }
        return bytes;
    }

    // The slave's input queue fills a little after the master's write.
    DWORD WaitUntilQueued(DWORD count) {
        COMSTAT status{};
        DWORD errors = 0;
        for (int i = 0; i < 5000; ++i) {
            if (!ClearCommError(m_port, &errors, &status) || status.cbInQue >= count) break;
            Sleep(1);
        }
        return status.cbInQue;
    }

    void CloseMaster() {
        if (m_master >= 0) close(m_master);
        m_master = -1;
    }

    TempFolder m_config;
    std::string m_slavePath;
    int m_master = -1;
    HANDLE m_port = INVALID_HANDLE_VALUE;
};
