/*
 * Holds one X cursor made on the connection held by `owner`, optionally attached to one window.
 * The constructor makes either an invisible cursor (type 0) or a font cursor. CreateDefault builds
 * a two-colour pixmap cursor from the built-in image and mask tables. Set and Free attach and
 * detach the cursor on the window, Release frees it, and ZCursorDefault records whether its cursor
 * is currently attached.
 */
#include "gui/ZCursor.h"

#include <X11/cursorfont.h>

namespace drem::gui {

const unsigned char ZCursor::kArrowImage[72] = {
    0x01, 0x00, 0x00, 0x03, 0x00, 0x00, 0x05, 0x00, 0x00, 0x09, 0x00, 0x00, 0x11, 0x00, 0x00, 0x21, 0x00, 0x00,
    0x41, 0x00, 0x00, 0x81, 0x00, 0x00, 0x01, 0x01, 0x00, 0x01, 0x02, 0x00, 0x01, 0x04, 0x00, 0x01, 0x08, 0x00,
    0x01, 0x10, 0x00, 0x01, 0x20, 0x00, 0x01, 0x7f, 0x00, 0x11, 0x01, 0x00, 0x29, 0x02, 0x00, 0x25, 0x02, 0x00,
    0x43, 0x04, 0x00, 0x41, 0x04, 0x00, 0x80, 0x08, 0x00, 0x80, 0x0c, 0x00, 0x00, 0x07, 0x00, 0x00, 0x00, 0x00,
};

const unsigned char ZCursor::kArrowMask[72] = {
    0x01, 0x00, 0x00, 0x03, 0x00, 0x00, 0x07, 0x00, 0x00, 0x0f, 0x00, 0x00, 0x1f, 0x00, 0x00, 0x3f, 0x00, 0x00,
    0x7f, 0x00, 0x00, 0xff, 0x00, 0x00, 0xff, 0x01, 0x00, 0xff, 0x03, 0x00, 0xff, 0x07, 0x00, 0xff, 0x0f, 0x00,
    0xff, 0x1f, 0x00, 0xff, 0x3f, 0x00, 0xff, 0x7f, 0x00, 0xff, 0x01, 0x00, 0xef, 0x03, 0x00, 0xe7, 0x03, 0x00,
    0xc3, 0x07, 0x00, 0xc1, 0x07, 0x00, 0x80, 0x0f, 0x00, 0x80, 0x0f, 0x00, 0x00, 0x07, 0x00, 0x00, 0x00, 0x00,
};

ZCursor::ZCursor(unsigned type_, int window_) : type(type_), window(static_cast<Window>(window_)) {
    // Without a live display the cursor stays 0, and Set, Free and Release then do nothing to the
    // server.
    Display* display = owner.Live();
    if (!display) return;
    if (type == 0) {
        const char zero = 0;
        // The single zero bit serves as both source and mask, and a clear mask bit draws nothing,
        // so this cursor is invisible.
        Pixmap blank = XCreateBitmapFromData(display, DefaultRootWindow(display), &zero, 1, 1);
        if (blank) {
            XColor none{};
            cursor = XCreatePixmapCursor(display, blank, blank, &none, &none, 0, 0);
            XFreePixmap(display, blank);
        }
        hidden = 1;
    } else {
        // Type 2 gives the hand, type 3 the watch, and any other non-zero type (1, 4, ...) the
        // left pointer.
        const unsigned glyph = type == 2 ? XC_hand2 : (type == 3 ? XC_watch : XC_left_ptr);
        cursor = XCreateFontCursor(display, glyph);
    }
    if (cursor && window) XDefineCursor(display, window, cursor);
}

ZCursor::~ZCursor() { Release(); }

void ZCursor::Release() {
    Display* display = owner.Live();
    if (display && cursor) {
        // The window is detached before the cursor is freed, and the flush sends both requests at
        // once.
        if (window) XUndefineCursor(display, window);
        XFreeCursor(display, cursor);
        XFlush(display);
    }
    // Cleared even without a display, so a second Release frees nothing.
    cursor = 0;
}

bool ZCursor::CreateDefault() {
    // Release runs before `owner` is replaced, because the old cursor belongs to the old
    // connection.
    Release();
    owner = ZXOwner();
    Display* display = owner.Live();
    if (!display) return false;
    const int screen = DefaultScreen(display);
    const Colormap colormap = DefaultColormap(display, screen);

    XColor orange{};
    orange.red = 0xFF00;
    orange.green = 0x7F00;
    orange.blue = 0x0000;
    orange.flags = DoRed | DoGreen | DoBlue;
    XAllocColor(display, colormap, &orange);
    XColor black{};
    // XCreatePixmapCursor reads colours by their RGB fields, so the black pixel is queried to fill
    // them.
    black.pixel = BlackPixel(display, screen);
    XQueryColor(display, colormap, &black);

    const Window root = RootWindow(display, screen);
    Pixmap image = XCreatePixmapFromBitmapData(display, root, const_cast<char*>(reinterpret_cast<const char*>(kArrowImage)),
                                               kArrowSize, kArrowSize, 1, 0, 1);
    Pixmap mask = XCreatePixmapFromBitmapData(display, root, const_cast<char*>(reinterpret_cast<const char*>(kArrowMask)),
                                              kArrowSize, kArrowSize, 1, 0, 1);
    // Black is drawn where the image bit is set, and orange where only the mask bit is set; the
    // hotspot is 0,0.
    if (image && mask) cursor = XCreatePixmapCursor(display, image, mask, &black, &orange, 0, 0);
    if (image) XFreePixmap(display, image);
    if (mask) XFreePixmap(display, mask);
    hidden = 0;
    return cursor != 0;
}

void ZCursor::Set() {
    Display* display = owner.Live();
    if (display && window && cursor) XDefineCursor(display, window, cursor);
}

void ZCursor::Free() {
    Display* display = owner.Live();
    if (!display || !window) return;
    // Unlike Release, this keeps the cursor allocated, so a later Set can attach it again.
    if (cursor) XUndefineCursor(display, window);
    XFlush(display);
    hidden = 0;
}

void ZCursorDefault::Set() {
    ZCursor::Set();
    // Active only when both a cursor and a window exist, which are the conditions under which Set
    // defines it.
    active = cursor != 0 && window != 0;
}

void ZCursorDefault::Free() {
    ZCursor::Free();
    active = false;
}

}  // namespace drem::gui
