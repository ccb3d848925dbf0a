#pragma once
// The pointer and key state of one control.

namespace drem::gui::context {

class ZInput {
public:
    // Indices of the pointer-state flags.
    enum Flag {
        kEntered = 0,
        kMoving = 1,
        kLeft = 2,
        kLeftDown = 3,
        kRightDown = 4,
        kMiddleDown = 5,
        kReleased = 6,
        kLeftDouble = 7,
        kRightDouble = 8,
        kMiddleDouble = 9,
        kWheel = 13,
        kWheelUp = 14,
        kWheelDown = 15,
        kInside = 16,
        kCaptured = 17,
        kTracking = 19,
        kAlt = 20,
        kShift = 21,
        kControl = 22,
        kFlags = 23
    };

    ZInput() { Reset(); }
    virtual ~ZInput() = default;

    // Back to the initial values: position -1, no movement, every flag
    // clear, no press recorded, key-state word 0.
    void Reset();

    int reserved = 0;
    int x = -1;
    int y = -1;
    int dx = 0;
    int dy = 0;
    bool mouseState[kFlags] = {};
    int lastButton = 0;
    unsigned lastPressTime = 0;
    int reserved2 = -1;
    int keyState = 0;
};

}  // namespace drem::gui::context
