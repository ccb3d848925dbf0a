#include "system/ZOperatingSystemData.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace drem::system {

namespace {

// Reads up to `limit` bytes; answers the count (0 when the file cannot be read).
std::size_t ReadFile(const std::string& path, char* buffer, std::size_t limit) {
    std::FILE* file = std::fopen(path.c_str(), "r");
    if (!file) return 0;
    const std::size_t n = std::fread(buffer, 1, limit, file);
    std::fclose(file);
    buffer[n] = 0;
    return n;
}

}  // namespace

ZOperatingSystemData::ZOperatingSystemData(const char* procRoot) : root(procRoot ? procRoot : "/proc") {
    text[0] = 0;
}

void ZOperatingSystemData::SetProcRoot(const char* procRoot) { root = procRoot ? procRoot : "/proc"; }

void ZOperatingSystemData::AppendText(const char* part) {
    const std::size_t used = std::strlen(text);
    const std::size_t room = kTextSize - 1 - used;
    const std::size_t length = std::strlen(part);
    const std::size_t kept = length < room ? length : room;
    std::memcpy(text + used, part, kept);
    text[used + kept] = 0;
}

bool ZOperatingSystemData::QueryFeatures() {
    usable = 1;
    queried = true;
    text[0] = 0;
    char buffer[kFileLimit + 1];
    const char* files[] = {"/sys/kernel/ostype", "/sys/kernel/osrelease", "/sys/kernel/version"};
    for (int i = 0; i < 3; ++i) {
        const std::size_t n = ReadFile(root + files[i], buffer, kFileLimit);
        // A file filling the whole buffer may be cut; it is left out.
        if (n == 0 || n >= static_cast<std::size_t>(kFileLimit)) continue;
        AppendText(buffer);
        if (i == 1) {
            // Only the leading number counts: 2.6.32 reads as 2.6. The limit
            // is the single-precision 2.4 (2.4000000954), so every 2.4.x
            // release is too old while 2.6 and later pass.
            const double release = std::strtod(buffer, nullptr);
            if (release < static_cast<double>(2.4f)) usable = 0;
        }
    }
    return true;
}

}  // namespace drem::system
