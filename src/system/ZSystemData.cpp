#include "system/ZSystemData.h"

namespace drem::system {

ZSystemData::ZSystemData(const char* procRoot) : osData(procRoot), cpuData(procRoot) {}

// The display information is released together with its creation in
// getDisplayInfos (wired with the display code).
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
    processorText.Append(32, "\nCPU Count: %i", processorCount);
}

void ZSystemData::getDisplayInfos() {
    // Placeholder: creates the ZDisplay and asks it for all monitor rectangles once wired.
}

bool ZSystemData::Qualifies(bool needSse, bool needSse2) const {
    if (!osUsable || !mmx) return false;
    if (needSse2) return sse && sse2;
    if (needSse) return sse;
    return true;
}

}  // namespace drem::system
