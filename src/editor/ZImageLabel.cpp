/*
 * A window control that draws a loaded XPM image and turns mouse presses into events.
 * LoadBackground builds a bitmap and a memory device over it, Draw copies that device onto the
 * client area, and the destructor frees both. MouseStateChanged passes the change on to ZWindow
 * before sending event kind 3.
 */
#include "editor/ZImageLabel.h"

#include "gui/context/ZDrawBitmap.h"
#include "gui/context/ZDrawMemoryDevice.h"
#include "gui/context/ZDrawing.h"
#include "gui/context/ZInput.h"

using drem::gui::context::ZDrawBitmap;
using drem::gui::context::ZDrawMemoryDevice;
using drem::gui::context::ZInput;

ZImageLabel::ZImageLabel(ZGlobals* globals_, drem::gui::ZControl* parent_, int id_, const char* name_, int style_,
                         int x, int y, int width, int height, int parentWindow_)
    : ZWindow(globals_, parent_, static_cast<unsigned>(id_), name_, style_, x, y, width, height, parentWindow_,
              false) {}

ZImageLabel::~ZImageLabel() {
    delete memoryDevice;
    memoryDevice = nullptr;
    delete bitmap;
    bitmap = nullptr;
}

void ZImageLabel::LoadBackground(void* xpm, int width, int height) {
    // The old image goes first, so a load that fails leaves the label with no image rather than
    // the previous one.
    delete memoryDevice;
    memoryDevice = nullptr;
    delete bitmap;
    bitmap = nullptr;
    if (!xpm || !ZDrawBitmap::CheckXpm(static_cast<const char* const*>(xpm))) return;
    bitmap = new ZDrawBitmap(xpm, width, height, false);
    // A bitmap without a pixmap is dropped, so HasImage stays false and Draw draws nothing.
    if (!bitmap->GetPixmap()) {
        delete bitmap;
        bitmap = nullptr;
        return;
    }
    // The memory device is built on the drawing's device, or on null when the control has no
    // drawing yet.
    memoryDevice = new ZDrawMemoryDevice(drawing ? drawing->GetDevice() : nullptr, bitmap);
}

void ZImageLabel::Draw(const Rectangle&) {
    if (!memoryDevice || !drawing) return;
    drawing->DrawMemory(memoryDevice, Point(0, 0), Rectangle(0, 0, clientRect.Width(), clientRect.Height()));
}

void ZImageLabel::MouseStateChanged(bool* state, int index) {
    ZWindow::MouseStateChanged(state, index);
    int button;
    switch (index) {
        case ZInput::kLeftDown:
        case ZInput::kLeftDouble:
            button = 1;
            break;
        case ZInput::kRightDown:
        case ZInput::kRightDouble:
            button = 3;
            break;
        case ZInput::kMiddleDown:
        case ZInput::kMiddleDouble:
            button = 2;
            break;
        default:
            return;
    }
    // A right double click, for example, sends value 3; every other index has already returned
    // without sending.
    SendEvent(3, 1, button, 0.0f, nullptr, this, nullptr);
}
