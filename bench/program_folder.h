// Where one run of a program happens: a temporary folder as its current
// directory with etcdatabase.csv, a private runtime folder, and a config home
// whose tollvue/ports/com1 points at the line's device.
#pragma once

#include <string>
#include <vector>

#include "simunit/port_link.h"
#include "tests/support/temp_dir.h"

namespace bench {

class ProgramFolder {
public:
    // database: the file's bytes, code page 932; settings: Tollvue.ini's, if
    // not empty.
    ProgramFolder(const std::string& database, const std::string& device, const std::string& settings = {});

    bool ok() const { return error_.empty(); }
    const std::string& error() const { return error_; }
    const std::string& path() const { return folder_.path(); }
    std::string operator/(const std::string& name) const { return folder_ / name; }

    // What the program is started with: the offscreen platform, the
    // runtime folder and the config home.
    std::vector<std::string> Environment() const;

private:
    test_support::TempDir folder_;
    simunit::PortLink link_;
    std::string error_;
};

}  // namespace bench
