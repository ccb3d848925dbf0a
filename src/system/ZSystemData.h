#pragma once
// What the plug-in knows about the machine: the operating system and the
// processor, gathered once when the library is loaded, and the one question
// asked of it: does this machine qualify? The monitors are handed in by the
// GUI whenever it opens its X connection; this layer knows nothing of X.

#include <mutex>
#include <vector>

#include "system/ZOperatingSystemData.h"
#include "system/ZProcessorData.h"
#include "system/datastring.h"

namespace drem::system {

// One monitor on the desktop: right = left + width, bottom = top + height.
struct ZMonitorRect {
    int left = 0, top = 0, right = 0, bottom = 0;
    bool operator==(const ZMonitorRect& o) const {
        return left == o.left && top == o.top && right == o.right && bottom == o.bottom;
    }
    bool operator!=(const ZMonitorRect& o) const { return !(*this == o); }
};

class ZSystemData {
public:
    // `procRoot` is the directory read instead of /proc (tests give fixtures).
    explicit ZSystemData(const char* procRoot = "/proc");
    ~ZSystemData();
    ZSystemData(const ZSystemData&) = delete;
    ZSystemData& operator=(const ZSystemData&) = delete;

    void getOSInfos();
    void getCPUInfos();
    // The monitors as the GUI found them when it opened its connection;
    // every new connection replaces them (monitors may have changed).
    void SetMonitors(const std::vector<ZMonitorRect>& rects);
    // A copy of the monitors last handed in; empty before the first.
    std::vector<ZMonitorRect> Monitors() const;

    // needSse2: usable system, MMX, SSE and SSE2; needSse: usable system, MMX
    // and SSE; neither: usable system and MMX.
    bool Qualifies(bool needSse, bool needSse2) const;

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
    mutable std::mutex monitorLock;  // the GUI writes, any thread may read
    std::vector<ZMonitorRect> monitors;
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

// The process-wide system information: operating system and processor filled
// at load, monitors at the GUI's first connection.
extern drem::system::ZSystemData sd;
