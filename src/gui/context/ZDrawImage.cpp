/*
 * Wraps an XImage around a caller's pixel buffer using the default visual and depth. The
 * constructor validates the format and zeroes the buffer. It builds the image only when a display
 * is live. Whether or not an image was made, the destructor releases the buffer exactly once.
 */
#include "gui/context/ZDrawImage.h"

#include <X11/Xutil.h>

#include <cstdlib>
#include <cstring>

namespace drem::gui::context {

ZDrawImage::ZDrawImage(void* buffer_, int width_, int height_, int bytesPerLine, int bitsPerPixel)
    : width(width_ < 1 ? 1 : width_), height(height_ < 1 ? 1 : height_), buffer(buffer_) {
    // Only whole-byte pixel sizes are accepted; on return here image stays null and the destructor
    // frees the buffer with free.
    if (!buffer || bitsPerPixel < 8 || bitsPerPixel % 8 != 0) return;
    const std::size_t row = static_cast<std::size_t>(width) * static_cast<std::size_t>(bitsPerPixel / 8);
    // A line shorter than its pixels would make XPutImage read past the buffer.
    if (bytesPerLine != 0 && static_cast<std::size_t>(bytesPerLine) < row) return;
    // For width 10 at 32 bits this clears 40 bytes per row, times height.
    std::memset(buffer, 0, row * static_cast<std::size_t>(height));
    Display* display = owner.Live();
    if (!display) return;
    const int screen = DefaultScreen(display);
    image = XCreateImage(display, DefaultVisual(display, screen), static_cast<unsigned>(DefaultDepth(display, screen)),
                         ZPixmap, 0, static_cast<char*>(buffer), static_cast<unsigned>(width),
                         static_cast<unsigned>(height), bitsPerPixel, bytesPerLine);
}

ZDrawImage::~ZDrawImage() {
    if (image) {
        XDestroyImage(image);  // releases the buffer with it
    } else {
        // Without an image the buffer is still owned here; free on null does nothing.
        std::free(buffer);
    }
    image = nullptr;
    buffer = nullptr;
}

}  // namespace drem::gui::context
