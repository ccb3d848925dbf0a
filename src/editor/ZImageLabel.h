#pragma once
// A control that shows an embedded image (the panel's logo). Clicks are
// sent to the listeners of event kind 3: value2 1 left, 3 right, 2 middle.

#include "gui/ZWindow.h"

namespace drem::gui::context {
class ZDrawBitmap;
class ZDrawMemoryDevice;
}  // namespace drem::gui::context

class ZImageLabel : public drem::gui::ZWindow {
public:
    ZImageLabel(ZGlobals* globals, drem::gui::ZControl* parent, int id, const char* name, int style, int x, int y,
                int width, int height, int parentWindow);
    ~ZImageLabel() override;

    void Draw(const Rectangle& rect) override;
    void MouseStateChanged(bool* state, int index) override;

    // The image from XPM data (an array of strings); data that does not
    // parse leaves the label without an image (it draws nothing).
    virtual void LoadBackground(void* xpm, int width, int height);

    bool HasImage() const { return memoryDevice != nullptr; }

protected:
    drem::gui::context::ZDrawBitmap* bitmap = nullptr;
    drem::gui::context::ZDrawMemoryDevice* memoryDevice = nullptr;
};
