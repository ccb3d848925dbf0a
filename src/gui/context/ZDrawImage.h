#pragma once
#include <X11/Xlib.h>

#include "gui/ZXConnection.h"

namespace drem::gui::context {

// An XImage over a caller's pixel buffer (allocated with malloc: the image
// frees it). Nothing in this system makes one.
class ZDrawImage {
public:
    ZDrawImage(void* buffer, int width, int height, int bytesPerLine, int bitsPerPixel);
    ~ZDrawImage();
    ZDrawImage(const ZDrawImage&) = delete;
    ZDrawImage& operator=(const ZDrawImage&) = delete;

    XImage* GetImage() const { return image; }
    int Width() const { return width; }
    int Height() const { return height; }

private:
    int width;
    int height;
    XImage* image = nullptr;
    void* buffer;
    ZXOwner owner;
};

}  // namespace drem::gui::context
