#pragma once

namespace drem::gui {

// Tells the user about a failure without waiting for them: the text goes to
// standard error (so headless scanners log why a load was refused) and, where
// a desktop is available, into a message box that stays up until closed.
void ZInfo(const char* text, const char* title);

}  // namespace drem::gui
