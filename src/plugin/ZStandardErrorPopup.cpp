/*
 * Prints each raised message to standard error and flushes it.
 */
#include "plugin/ZStandardErrorPopup.h"

#include <cstdio>

void ZStandardErrorPopup::Raise(const char* message, int) {
    std::fprintf(stderr, "V o r n i x: %s\n", message ? message : "");
    std::fflush(stderr);
}
