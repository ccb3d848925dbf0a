#pragma once

namespace drem::gui {

// The line on standard error of a failure message ("<title>: <text>"), so
// that headless scanners log why a load was refused. The message box that
// shows the same text on the desktop is the editor's (ZInfoBox, through
// ZPluginEditor::Info), built on the message dialog.
void ZInfo(const char* text, const char* title);

}  // namespace drem::gui
