// A fresh folder under the system's temporary folder, removed with all it
// holds when the object goes.
#pragma once

#include <string>

namespace test_support {

class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    bool ok() const { return !path_.empty(); }
    const std::string& path() const { return path_; }
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

// Ends a death test's child. Such a child runs its test from the start, so
// it made folders of its own that no destructor will remove once it exits.
[[noreturn]] void ExitRemoving(const std::string& folder, int code);

}  // namespace test_support
