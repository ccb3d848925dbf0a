#pragma once
// The popup used until the GUI gives the countdown its message dialog: the
// message goes to standard error as "V o r n i x: <message>" and counts as
// closed at once, so that loop and stop behave as for the MIDI formats.

#include "plugin/ZIMessagePopup.h"

class ZStandardErrorPopup : public ZIMessagePopup {
public:
    void Raise(const char* message, int fontSize) override;
    bool Up() override { return false; }
    void Close() override {}
};
