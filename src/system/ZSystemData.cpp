#include "system/ZSystemData.h"

#include <new>

#include "gui/ZDisplay.h"

namespace drem::system {

ZSystemData::ZSystemData(const char* procRoot) : osData(procRoot), cpuData(procRoot) {}

ZSystemData::~ZSystemData() { delete displayInfo; }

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
    if (displayInfo) return;
    displayInfo = new (std::nothrow) gui::ZDisplay();
    if (displayInfo) displayInfo->AllMonitorRects();
}

bool ZSystemData::Qualifies(bool needSse, bool needSse2) const {
    if (!osUsable || !mmx) return false;
    if (needSse2) return sse && sse2;
    if (needSse) return sse;
    return true;
}

}  // namespace drem::system
