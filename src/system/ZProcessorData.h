#pragma once
// The processor's vendor, model, clock, count and instruction-set extensions
// as /proc/cpuinfo lists them.

#include <string>

namespace drem::system {

class ZProcessorData {
public:
    enum Feature { kMMX = 1, kSSE = 2, kSSE2 = 4, k3DNow = 8 };
    static constexpr int kTextSize = 256;
    // Only the start of cpuinfo is read: the first processor's block.
    static constexpr int kReadLimit = 2048;

    // `procRoot` is the directory read instead of /proc (tests give fixtures).
    explicit ZProcessorData(const char* procRoot = "/proc");

    void SetProcRoot(const char* procRoot);
    // Reads cpuinfo; false (with a line on standard error) when it cannot.
    bool QueryRegistry();

    int Count() const { return count; }
    int Clock() const { return clock; }
    int Second() const { return second; }
    int Features() const { return features; }
    const char* Vendor() const { return vendor; }
    const char* Model() const { return model; }

    // The logical-processor count a family-15 hyper-threading processor
    // reports through CPUID; 0 when it reports none or the build has no CPUID.
    static int HyperThreadingCount();

private:
    int count = 0;
    int clock = 0;
    int second = 0;
    int features = 0;
    char vendor[kTextSize];
    char model[kTextSize];
    std::string root;
};

}  // namespace drem::system
