#pragma once
#include <atomic>

#include "vst/VstTypes.h"

class AudioEffect;

// The editor as the effect layer sees it.
class AEffEditor {
public:
    explicit AEffEditor(AudioEffect* effect_) : effect(effect_) {}
    virtual ~AEffEditor() = default;

    virtual VstIntPtr getRect(ERect** rect) {
        if (rect) *rect = nullptr;
        return 0;
    }
    virtual VstIntPtr open(void* window) {
        systemWindow = window;
        return 0;
    }
    virtual void close() {}
    virtual void idle() {}
    virtual void update() {}
    virtual void postUpdate() { updateFlag = 1; }
    virtual void updateIndexed() {}
    virtual void postUpdateIndexed(long) {}
    virtual void updateAtIndex(long) {}
    virtual VstInt32 onKeyDown(VstKeyCode&) { return -1; }
    virtual VstInt32 onKeyUp(VstKeyCode&) { return -1; }
    virtual VstInt32 setKnobMode(VstInt32) { return 0; }
    virtual bool onWheel(float) { return false; }

protected:
    void* systemWindow = nullptr;
    AudioEffect* effect;
    // Set from any thread that changes a parameter, read by the GUI thread.
    std::atomic<long> updateFlag{0};
};
