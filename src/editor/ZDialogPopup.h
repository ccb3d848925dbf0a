#pragma once
// A message dialog raised and closed from any thread but the audio thread,
// without waiting for the GUI thread and without calling Xlib: Raise and
// Close post requests that the GUI thread carries out on its next pass, and
// the shown flag that Up() reads changes at the moment of the request. The
// countdown's popup (one per plug-in instance) and the message box of
// ZInfo (one per process) are made of it.
//
// The dialog is created on the GUI thread by the first show, so a popup
// appears whether or not the editor was ever opened. Where no X server can
// be reached the message goes to standard error instead
// ("V o r n i x: <message>") and the popup counts as closed at once.
//
// A message too wide for the monitor in the asked font is shown in the next
// smaller popup font, down to the smallest (7); when even that is too wide
// it is cut from the end.

#include <atomic>
#include <memory>

#include "plugin/ZIMessagePopup.h"

class ZMessageDialog;

class ZDialogPopup : public ZIMessagePopup {
public:
    // The title of the countdown's popup.
    static constexpr const char* kTitle = "V o r n i x";

    ZDialogPopup();
    // Takes the dialog down and deletes it (toolkit lock; not on the audio
    // thread). Requests still queued find it gone and do nothing.
    ~ZDialogPopup() override;
    ZDialogPopup(const ZDialogPopup&) = delete;
    ZDialogPopup& operator=(const ZDialogPopup&) = delete;

    // ZIMessagePopup: the countdown's calls.
    void Raise(const char* message, int fontSize) override;
    bool Up() override;
    void Close() override;

    // Shows `text` under `title`, centred on its monitor; `fontSize` 0
    // keeps the dialog's current message font. With `standardErrorLine`
    // the fallback without X writes the popup's line.
    void Show(const char* text, const char* title, int fontSize, bool standardErrorLine);
    // Deletes the dialog now; a later show makes a new one, unless
    // `forever` (the destructor's), after which queued shows do nothing.
    void Destroy(bool forever = false);

    // Whether an X connection may be had without asking the server: ours is
    // open, DISPLAY names one, or a host handed its display over.
    static bool DisplayConceivable();

    struct Shared;

private:
    std::shared_ptr<Shared> shared;
};
