#pragma once
#include <cstddef>

namespace drem::system {

// Small path helpers.
class ZFilePath {
public:
    // Copies the directory part of `path` (everything before its last '/')
    // into `out`, cut to `size` - 1 characters. A path without a '/' is a
    // directory of its own and is copied whole. Answers the length written.
    static std::size_t GetDir(const char* path, char* out, std::size_t size);
};

}  // namespace drem::system
