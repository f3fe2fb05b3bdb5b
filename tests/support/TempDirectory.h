// A scratch directory for a test's files.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace sneer::testing {

// A fresh directory under TMPDIR (or /tmp), removed with its files when the object goes.
class TempDirectory {
public:
    TempDirectory();
    ~TempDirectory();
    TempDirectory(const TempDirectory&) = delete;
    TempDirectory& operator=(const TempDirectory&) = delete;
    const std::string& path() const { return path_; }
    // path()/name
    std::string file(std::string_view name) const;
    // The contents of path()/name, or nullopt when it does not exist.
    std::optional<std::string> read(std::string_view name) const;

private:
    std::string path_;
};

}  // namespace sneer::testing
