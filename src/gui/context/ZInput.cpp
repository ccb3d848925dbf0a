/*
 * Puts one control's pointer and key state back to its start values, as the constructor does.
 */
#include "gui/context/ZInput.h"

namespace drem::gui::context {

void ZInput::Reset() {
    reserved = 0;
    x = y = -1;
    dx = dy = 0;
    for (bool& flag : mouseState) flag = false;
    lastButton = 0;
    lastPressTime = 0;
    reserved2 = -1;
    keyState = 0;
}

}  // namespace drem::gui::context
