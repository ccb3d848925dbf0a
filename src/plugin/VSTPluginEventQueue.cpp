#include "plugin/VSTPluginEventQueue.h"

bool VSTPluginEventQueue::Push(const VstMidiEvent& event) {
    // Acquire: the consumer has finished reading a slot before it is reused.
    if (count.load(std::memory_order_acquire) >= kCapacity) return false;
    slots[write] = event;
    write = (write + 1) % kCapacity;
    // Release: the slot's bytes are visible before the consumer sees it counted.
    count.fetch_add(1, std::memory_order_acq_rel);
    return true;
}

bool VSTPluginEventQueue::Pop(VstMidiEvent& event) {
    if (count.load(std::memory_order_acquire) <= 0) return false;
    event = slots[read];
    read = (read + 1) % kCapacity;
    // Release: the slot has been read before the producer may reuse it.
    count.fetch_sub(1, std::memory_order_acq_rel);
    return true;
}
