/*
 * Builds a brush from colour, style and bitmap; the destructor deletes the bitmap, so a brush must
 * be that bitmap's only owner.
 */
#include "gui/context/ZDrawBrush.h"

#include "gui/context/ZDrawBitmap.h"

namespace drem::gui::context {

ZDrawBrush::ZDrawBrush(int colour_, int style_, ZDrawBitmap* bitmap_)
    : bitmap(bitmap_), style(style_), colour(static_cast<unsigned>(colour_)) {}

ZDrawBrush::~ZDrawBrush() { delete bitmap; }

}  // namespace drem::gui::context
