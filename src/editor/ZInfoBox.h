#pragma once
// The process's message box (ZInfo): one message dialog, created by the
// first message on the GUI thread and reused for every later one; a message
// shown while the box is up replaces its text and size. It is laid out as
// the popup is, in the dialog's own font, centred on its monitor, and stays
// until its OK button or the window manager closes it. Show never waits.

class ZInfoBox {
public:
    // Shows the box with `text` under `title`. Without an X server nothing
    // is shown (ZInfo has written the line on standard error).
    static void Show(const char* text, const char* title);
    // The box is up, or asked for.
    static bool Up();
    // Deletes the box's dialog (toolkit lock): before the GUI thread and the
    // connection go.
    static void Release();
};
