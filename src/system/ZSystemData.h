#pragma once
// What the plug-in knows about the machine: the operating system, the
// processor and the monitors, gathered once when the library is loaded, and
// the one question asked of it: does this machine qualify?

#include "system/ZOperatingSystemData.h"
#include "system/ZProcessorData.h"
#include "system/datastring.h"

namespace drem::gui {
class ZDisplay;
}

namespace drem::system {

class ZSystemData {
public:
    // `procRoot` is the directory read instead of /proc (tests give fixtures).
    explicit ZSystemData(const char* procRoot = "/proc");
    ~ZSystemData();
    ZSystemData(const ZSystemData&) = delete;
    ZSystemData& operator=(const ZSystemData&) = delete;

    void getOSInfos();
    void getCPUInfos();
    void getDisplayInfos();

    // needSse2: usable system, MMX, SSE and SSE2; needSse: usable system, MMX
    // and SSE; neither: usable system and MMX.
    bool Qualifies(bool needSse, bool needSse2) const;

    gui::ZDisplay* DisplayInfo() const { return displayInfo; }
    int Clock() const { return clock; }
    int Second() const { return second; }
    int ProcessorCount() const { return processorCount; }
    bool Sse() const { return sse; }
    bool Sse2() const { return sse2; }
    bool Mmx() const { return mmx; }
    bool Amd3DNow() const { return amd3dnow; }
    bool OSUsable() const { return osUsable; }
    const char* ProcessorText() const { return processorText.c_str(); }
    const char* OSText() const { return osText.c_str(); }
    const ZOperatingSystemData& OSData() const { return osData; }
    const ZProcessorData& CPUData() const { return cpuData; }

private:
    gui::ZDisplay* displayInfo = nullptr;
    int clock = 0;
    int second = 0;
    int processorCount = 0;
    bool sse = false;
    bool sse2 = false;
    bool mmx = false;
    bool amd3dnow = false;
    bool osUsable = false;
    data::datastring<32, char> processorText;
    data::datastring<32, char> osText;
    ZOperatingSystemData osData;
    ZProcessorData cpuData;
};

}  // namespace drem::system
