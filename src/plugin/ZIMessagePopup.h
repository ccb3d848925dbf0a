#pragma once
// What the countdown needs of the message popup: raise it, ask whether it is
// still on the screen, take it down. Free of X on purpose: the countdown runs
// on a thread of its own and must never call Xlib; the GUI side implements
// this with its message dialog and does the drawing on its own terms.

class ZIMessagePopup {
public:
    virtual ~ZIMessagePopup() = default;
    // Shows `message` (at most 47 characters) in a bold font of `fontSize`
    // pixels, titled "V o r n i x". Called on the countdown's thread.
    virtual void Raise(const char* message, int fontSize) = 0;
    // Whether the popup raised last is still up (the user has not closed it).
    virtual bool Up() = 0;
    // Takes the popup down when the countdown is stopped; nothing when none
    // is up. Called on the countdown's thread.
    virtual void Close() = 0;
};
