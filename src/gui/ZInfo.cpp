/*
 * Prints one flushed stderr line; a null title or text prints empty.
 */
#include "gui/ZInfo.h"

#include <cstdio>

namespace drem::gui {

void ZInfo(const char* text, const char* title) {
    std::fprintf(stderr, "%s: %s\n", title ? title : "", text ? text : "");
    std::fflush(stderr);
}

}  // namespace drem::gui
