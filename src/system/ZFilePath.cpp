/*
 * Takes the directory part of a path by cutting at its last slash.
 */
#include "system/ZFilePath.h"

#include <cstring>

namespace drem::system {

std::size_t ZFilePath::GetDir(const char* path, char* out, std::size_t size) {
    if (!out || size == 0) return 0;
    out[0] = 0;
    if (!path) return 0;
    const char* slash = std::strrchr(path, '/');
    std::size_t n = slash ? static_cast<std::size_t>(slash - path) : std::strlen(path);
    // "/x.so" gives "/" (n = 1), while "/usr/lib/x.so" gives "/usr/lib" (n = 8).
    if (slash == path) n = 1;  // the root directory keeps its slash
    if (n >= size) n = size - 1;
    std::memcpy(out, path, n);
    out[n] = 0;
    return n;
}

}  // namespace drem::system
