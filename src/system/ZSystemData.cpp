/*
 * Fills the process-wide system record from the operating-system and processor queries. getOSInfos
 * copies the system text and whether it is usable; getCPUInfos copies clock, count and feature
 * bits and builds a three-line processor text. Qualifies answers only from those copies, so it
 * answers false until both getters have run. The monitor list has its own mutex and is copied
 * whole in both directions.
 */
#include "system/ZSystemData.h"

// Built before the load-time set-up of the entry point (another file) runs.
drem::system::ZSystemData sd __attribute__((init_priority(60000)));

namespace drem::system {

ZSystemData::ZSystemData(const char* procRoot) : osData(procRoot), cpuData(procRoot) {}

ZSystemData::~ZSystemData() = default;

void ZSystemData::getOSInfos() {
    osData.QueryFeatures();
    osText.Empty();
    osText.Append(osData.Text());
    osUsable = osData.Usable();
}

void ZSystemData::getCPUInfos() {
    cpuData.QueryRegistry();
    clock = cpuData.Clock();
    second = cpuData.Second();
    processorCount = cpuData.Count();
    const int features = cpuData.Features();
    sse = (features & ZProcessorData::kSSE) != 0;
    sse2 = (features & ZProcessorData::kSSE2) != 0;
    mmx = (features & ZProcessorData::kMMX) != 0;
    amd3dnow = (features & ZProcessorData::k3DNow) != 0;
    processorText.Empty();
    processorText.Append("CPU Type: ").Append(cpuData.Vendor());
    processorText.Append("\nCPU Model: ").Append(cpuData.Model());
    // The 32-byte scratch buffer cuts this line at 31 characters.
    processorText.Append(32, "\nCPU Count: %i", processorCount);
}

void ZSystemData::SetMonitors(const std::vector<ZMonitorRect>& rects) {
    std::lock_guard<std::mutex> hold(monitorLock);
    monitors = rects;
}

std::vector<ZMonitorRect> ZSystemData::Monitors() const {
    std::lock_guard<std::mutex> hold(monitorLock);
    return monitors;
}

bool ZSystemData::Qualifies(bool needSse, bool needSse2) const {
    // Every case needs a usable system and MMX; SSE2 also requires SSE.
    if (!osUsable || !mmx) return false;
    if (needSse2) return sse && sse2;
    if (needSse) return sse;
    return true;
}

}  // namespace drem::system
