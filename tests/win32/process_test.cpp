// The program's own file, and a program started beside it.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <fstream>
#include <string>
#include <thread>

#include "platform/win32/win32.h"
#include "tests/win32/temp_folder.h"

namespace {

// Checks the running program's own path and the starting of another program against what the
// system itself shows. The path is compared with the /proc/self/exe link. The started program is a
// shell script that reports through a file, because WinExec returns only whether the start
// succeeded.
TEST(ModuleFileName, IsThisProgramsFileAndIsCutToTheBuffer) {
    char native[PATH_MAX] = {};
    ASSERT_GT(readlink("/proc/self/exe", native, sizeof native - 1), 0);
    char path[PATH_MAX];
    const DWORD length = GetModuleFileNameA(nullptr, path, sizeof path);
    EXPECT_EQ(std::string(path, length), native);

    // Eight bytes hold seven characters and the terminator, hence the length of 7.
    char small[8];
    EXPECT_EQ(GetModuleFileNameA(nullptr, small, sizeof small), 7u);
    EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
    EXPECT_EQ(std::string(small), std::string(native).substr(0, 7));
}

TEST(WinExec, StartsTheProgramWithoutThisProcesssFiles) {
    TempFolder folder;
    // A descriptor left open across exec, as a careless library's might be:
    // the program must not get it (the port's would keep the port held).
    ASSERT_EQ(dup2(1, 50), 50);
    const std::string program = folder / "with space";
    const std::string seen = folder / "seen";
    {
        std::ofstream script(program);
        // The report is written under another name and then renamed, so the loop below cannot read
        // it half done.
        script << "#!/bin/sh\nif [ -e /proc/$$/fd/50 ]; then r=open; else r=closed; fi\n"
               << "echo $r > '" << seen << ".part' && mv '" << seen << ".part' '" << seen << "'\n";
    }
    ASSERT_EQ(chmod(program.c_str(), 0755), 0);
    const std::string quoted = "\"" + program + "\"";
    // WinExec reports success by a value above 31.
    EXPECT_GT(WinExec(quoted.c_str(), SW_SHOWNORMAL), 31u);
    std::string fds;
    // Polls for about five seconds at most: 500 rounds of 10 ms.
    for (int i = 0; i < 500 && fds.empty(); ++i) {
        std::ifstream in(seen);
        // Reading up to a NUL takes the whole file, line end included.
        std::getline(in, fds, '\0');
        if (fds.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(fds, "closed\n");
    close(50);

    EXPECT_EQ(WinExec((folder / "missing").c_str(), SW_SHOWNORMAL), ERROR_FILE_NOT_FOUND);
    ASSERT_EQ(chmod(program.c_str(), 0644), 0);
    EXPECT_EQ(WinExec(quoted.c_str(), SW_SHOWNORMAL), ERROR_FILE_NOT_FOUND);
}

}  // namespace
