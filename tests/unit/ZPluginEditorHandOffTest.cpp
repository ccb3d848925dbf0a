// The hand-off between the plug-in and its editor: notifications reach the
// editor only while it is open, and only as flags.

#include <gtest/gtest.h>

#include "editor/ZGlobals.h"
#include "editor/ZPluginEditor.h"
#include "gui/ZToolkitHold.h"
#include "plugin/VSTPlugin.h"

namespace {

VstIntPtr QuietHost(AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void*, float) {
    return opcode == audioMasterVersion ? 2400 : 0;
}

class ZPluginEditorHandOffTest : public ::testing::Test {
protected:
    int error = 0;
    VSTPlugin plugin{QuietHost, error};
    ZPluginEditor* editor = plugin.Editor();
};

}  // namespace

TEST_F(ZPluginEditorHandOffTest, ClosedEditorGetsNoNotifications) {
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(plugin.EditorClosed());
    plugin.setParameter(VSTPlugin::kSeconds, 0.5f);
    plugin.setProgram(3);
    EXPECT_FALSE(editor->ParameterUpdatePending(VSTPlugin::kSeconds));
    EXPECT_FALSE(editor->IndexedUpdatePending());
    EXPECT_FALSE(editor->UpdatePending());
}

TEST_F(ZPluginEditorHandOffTest, OpenEditorGetsIndexedAndFullUpdates) {
    ASSERT_NE(editor, nullptr);
    // The open editor refreshes itself on the GUI thread; holding the toolkit
    // lock keeps that thread out, so the flags are seen before anyone acts on them.
    drem::gui::ZToolkitHold hold;
    editor->open(reinterpret_cast<void*>(0x4200001UL));
    EXPECT_FALSE(plugin.EditorClosed());
    EXPECT_TRUE(editor->EditorOpen());
    EXPECT_EQ(editor->HostWindow(), 0x4200001UL);
    EXPECT_TRUE(editor->UpdatePending()) << "opening asks for a full refresh";

    editor->idle();  // the full refresh clears every flag
    EXPECT_FALSE(editor->UpdatePending());

    plugin.setParameter(VSTPlugin::kMidiNumber, 1.0f);
    EXPECT_TRUE(editor->ParameterUpdatePending(VSTPlugin::kMidiNumber));
    EXPECT_TRUE(editor->IndexedUpdatePending());
    EXPECT_FALSE(editor->ParameterUpdatePending(VSTPlugin::kMidiValue));

    // A full update posted before the next pass supersedes the per-index flags.
    plugin.setProgramName(const_cast<char*>("Tea"));
    EXPECT_TRUE(editor->UpdatePending());
    editor->idle();
    EXPECT_FALSE(editor->UpdatePending());
    EXPECT_FALSE(editor->ParameterUpdatePending(VSTPlugin::kMidiNumber));

    editor->close();
    EXPECT_TRUE(plugin.EditorClosed());
    EXPECT_FALSE(editor->EditorOpen());
    EXPECT_EQ(editor->HostWindow(), 0UL);
    plugin.setParameter(VSTPlugin::kMidiNumber, 0.0f);
    EXPECT_FALSE(editor->ParameterUpdatePending(VSTPlugin::kMidiNumber));
}

TEST_F(ZPluginEditorHandOffTest, IndexesOutsideTheFlagsAreIgnored) {
    ASSERT_NE(editor, nullptr);
    editor->postUpdateIndexed(256);
    editor->postUpdateIndexed(-1);
    EXPECT_FALSE(editor->IndexedUpdatePending());
    editor->postUpdateIndexed(255);
    EXPECT_TRUE(editor->ParameterUpdatePending(255));
}

// An editor destroyed while open (the plug-in deletes its editor whether
// or not the host closed it) closes first: the plug-in stops notifying it
// and the shared resources no longer name the host's window.
TEST_F(ZPluginEditorHandOffTest, DestroyingAnOpenEditorClosesItFirst) {
    ZGlobals globals;
    int status = 0;
    auto* open = new ZPluginEditor(&plugin, &globals, status);
    open->open(reinterpret_cast<void*>(0x4200001UL));
    ASSERT_FALSE(plugin.EditorClosed());
    ASSERT_EQ(globals.parentWindow, 0x4200001UL);
    delete open;
    EXPECT_TRUE(plugin.EditorClosed());
    EXPECT_EQ(globals.parentWindow, 0UL);
}
