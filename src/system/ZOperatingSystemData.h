#pragma once
// The kernel's type, release and version as read from /proc, and whether the
// release is recent enough for the plug-in.

#include <string>

namespace drem::system {

class ZOperatingSystemData {
public:
    static constexpr int kTextSize = 256;
    static constexpr int kFileLimit = 4096;

    // `procRoot` is the directory read instead of /proc (tests give fixtures).
    explicit ZOperatingSystemData(const char* procRoot = "/proc");

    void SetProcRoot(const char* procRoot);
    // Reads the three kernel files; a file that cannot be read is skipped.
    bool QueryFeatures();

    // Type, release and version concatenated, at most 255 characters.
    const char* Text() const { return text; }
    bool Usable() const { return usable != 0; }
    bool Queried() const { return queried; }

private:
    void AppendText(const char* part);

    char text[kTextSize];
    unsigned char usable = 1;
    bool queried = false;
    std::string root;
};

}  // namespace drem::system
