#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "simunit/port_link.h"
#include "simunit/pseudo_terminal.h"
#include "tests/support/port_mapping.h"
#include "tests/support/temp_dir.h"

namespace {

using simunit::PortLink;
using test_support::TempDir;

std::string LinkTarget(const std::string& path) {
    char buffer[4096];
    const ssize_t n = readlink(path.c_str(), buffer, sizeof buffer);
    return n < 0 ? std::string() : std::string(buffer, static_cast<std::size_t>(n));
}

bool Exists(const std::string& path) {
    struct stat st{};
    return lstat(path.c_str(), &st) == 0;
}

TEST(PortLink, CreatesFoldersAndPointsAtTheDevice) {
    TempDir dir;
    const std::string path = simunit::PortLinkPath(dir.path(), 4);
    EXPECT_EQ(path, dir.path() + "/tollvue/ports/com4");
    {
        PortLink link;
        std::string error;
        ASSERT_TRUE(link.Create(path, "/dev/pts/77", error)) << error;
        EXPECT_EQ(LinkTarget(path), "/dev/pts/77");
    }
    EXPECT_FALSE(Exists(path)) << "the link goes with its owner";
}

TEST(PortLink, ReplacesALinkButNothingElse) {
    TempDir dir;
    const std::string path = simunit::PortLinkPath(dir.path(), 1);
    std::string error;
    PortLink first;
    ASSERT_TRUE(first.Create(path, "/dev/pts/1", error)) << error;
    PortLink second;
    ASSERT_TRUE(second.Create(path, "/dev/pts/2", error)) << error;
    EXPECT_EQ(LinkTarget(path), "/dev/pts/2");
    first.Remove();  // no longer its link: it must stay
    EXPECT_EQ(LinkTarget(path), "/dev/pts/2");
    second.Remove();
    EXPECT_FALSE(Exists(path));

    for (const bool folder : {false, true}) {
        if (folder) {
            ASSERT_EQ(mkdir(path.c_str(), 0700), 0);
        } else {
            std::ofstream(path) << "a user's own file";
        }
        PortLink refused;
        error.clear();
        EXPECT_FALSE(refused.Create(path, "/dev/pts/3", error));
        EXPECT_NE(error.find("not a symbolic link"), std::string::npos) << error;
        refused.Remove();
        EXPECT_TRUE(Exists(path));
        EXPECT_EQ(LinkTarget(path), "");
        if (!folder) {
            std::string text;
            std::getline(std::ifstream(path), text);
            EXPECT_EQ(text, "a user's own file");
            unlink(path.c_str());
        }
    }
}

// A link that points anywhere but at a pseudo-terminal is a user's real
// port: it is replaced only when asked to, and then put back at the end.
TEST(PortLink, ReplacesOnlyALinkToAPseudoTerminalUnlessAsked) {
    simunit::PseudoTerminal live;
    ASSERT_TRUE(live.ok()) << live.error();
    struct Case {
        const char* name;
        std::string existing;  // where the link there points
        bool asked;            // to replace any link
        bool replaced;
        simunit::LinkChange change;
        const char* afterEnd;  // where it points once the unit is done; "" none
    };
    const Case cases[] = {
        {"PseudoTerminalOfAnEarlierUnit", "/dev/pts/4242", false, true, simunit::LinkChange::ReplacedPseudoTerminal, ""},
        {"LivePseudoTerminal", live.slavePath(), false, true, simunit::LinkChange::ReplacedPseudoTerminal, ""},
        {"UsbAdapter", "/dev/ttyUSB0", false, false, simunit::LinkChange::Created, "/dev/ttyUSB0"},
        {"SerialPort", "/dev/ttyS0", false, false, simunit::LinkChange::Created, "/dev/ttyS0"},
        {"AnotherDevice", "/dev/null", false, false, simunit::LinkChange::Created, "/dev/null"},
        {"NothingThere", "/nonexistent/old-tty", false, false, simunit::LinkChange::Created, "/nonexistent/old-tty"},
        {"UsbAdapterWhenAsked", "/dev/ttyUSB0", true, true, simunit::LinkChange::ReplacedOther, "/dev/ttyUSB0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string path = simunit::PortLinkPath(dir.path(), 1);
        std::filesystem::create_directories(dir.path() + "/tollvue/ports");
        ASSERT_EQ(symlink(c.existing.c_str(), path.c_str()), 0);
        std::string error;
        {
            PortLink link;
            EXPECT_EQ(link.Create(path, "/dev/pts/77", error, c.asked), c.replaced) << error;
            EXPECT_EQ(LinkTarget(path), c.replaced ? "/dev/pts/77" : c.existing);
            if (c.replaced) {
                EXPECT_EQ(link.change(), c.change);
                EXPECT_EQ(link.previousTarget(), c.existing);
            } else {
                EXPECT_NE(error.find(c.existing), std::string::npos) << error;
                EXPECT_NE(error.find("--replace-link"), std::string::npos) << error;
            }
        }
        EXPECT_EQ(LinkTarget(path), c.afterEnd);
    }
}

// Sets or clears an environment variable for one scope.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value) {
            setenv(name, value, 1);
        } else {
            unsetenv(name);
        }
    }
    ~ScopedEnv() {
        if (old_) {
            setenv(name_, old_->c_str(), 1);
        } else {
            unsetenv(name_);
        }
    }

private:
    const char* name_;
    std::optional<std::string> old_;
};

TEST(PortLink, ConfigHomeFollowsTheEnvironment) {
    struct Case {
        const char* xdg;
        const char* home;
        const char* expected;
    };
    const Case cases[] = {
        {"/x/config", "/home/u", "/x/config"},
        {"", "/home/u", "/home/u/.config"},
        {"relative/config", "/home/u", "/home/u/.config"},
        {nullptr, "/home/u", "/home/u/.config"},
        {nullptr, nullptr, ""},
    };
    for (const Case& c : cases) {
        ScopedEnv xdg("XDG_CONFIG_HOME", c.xdg);
        ScopedEnv home("HOME", c.home);
        EXPECT_EQ(simunit::ConfigHome(), c.expected)
            << (c.xdg ? c.xdg : "(unset)") << " " << (c.home ? c.home : "(unset)");
    }
}

TEST(ScopedPortMapping, PointsTheConfigHomeAtTheLinkAndRestoresIt) {
    ScopedEnv xdg("XDG_CONFIG_HOME", "/before");
    std::string link;
    {
        test_support::ScopedPortMapping mapping(2, "/dev/pts/9");
        ASSERT_TRUE(mapping.ok()) << mapping.error();
        EXPECT_EQ(simunit::ConfigHome(), mapping.configHome());
        link = simunit::PortLinkPath(simunit::ConfigHome(), 2);
        EXPECT_EQ(LinkTarget(link), "/dev/pts/9");
    }
    EXPECT_STREQ(std::getenv("XDG_CONFIG_HOME"), "/before");
    EXPECT_FALSE(Exists(link));
}

}  // namespace
