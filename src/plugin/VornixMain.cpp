// The library's entry point and its load-time set-up.

#include <cstdio>
#include <new>

#include "editor/ZPluginEditor.h"
#include "plugin/VSTPlugin.h"
#include "system/ZSystemData.h"
#include "system/datastring.h"
#include "vst/VstTypes.h"

namespace {

// What the library sets up at load: only the system information, which
// `main` consults. Nothing here touches X: a host that scans the plug-in
// needs the effect record only, and a stopped or silent X server must not
// hang it. The X connection, the monitors and the GUI tables come with the
// first thing that shows a window (ZPluginEditor::DisplayAvailable).
//
// The library is linked to stay resident once loaded (a later dlclose does
// not unmap it): the static C++ runtime's allocations are made once per
// process instead of once per load, and an X error handler a host chained
// to ours stays callable. What belongs to instances (the GUI thread, the X
// connection and its tables) is taken down when the last instance closes,
// and at process exit here.
struct LibraryLifetime {
    LibraryLifetime() {
        try {
            sd.getOSInfos();
            sd.getCPUInfos();
        } catch (...) {
        }
    }
    ~LibraryLifetime() {
        try {
            ZPluginEditor::ReleaseProcessResources();
        } catch (...) {
        }
    }
};

LibraryLifetime lifetime;

constexpr int kLoaded = 0;
constexpr int kSystemNotSupported = 2;
constexpr int kHostNotSupported = 3;
constexpr int kRefuseSilently = 4;

drem::data::datastring<32, char> FailureMessage(int error, VSTPlugin* plugin) {
    drem::data::datastring<32, char> message("Failed to load plugin\n(Reason: ");
    if (error == kSystemNotSupported) {
        message.Append("System not supported\nPlease check the requirements)");
    } else if (error == kHostNotSupported) {
        message.Append("Host not supported (");
        message.Append(plugin ? plugin->PluginHostName() : "");
        message.Append("))");
    } else {
        message.Append("Internal Error\nPlease report to \n");
        message.Append(ZPlugin::kSupportAddress);
        message.Append(")");
    }
    return message;
}

AEffect* CreateEffect(audioMasterCallback audioMaster) {
    if (!audioMaster) return nullptr;
    if (audioMaster(nullptr, audioMasterVersion, 0, 0, nullptr, 0.0f) == 0) return nullptr;

    int error = kLoaded;
    VSTPlugin* plugin = nullptr;
    if (!sd.Qualifies(false, false)) {
        error = kSystemNotSupported;
    } else {
        plugin = new (std::nothrow) VSTPlugin(audioMaster, error);
        if (plugin && error == kLoaded) return plugin->getAeffect();
        if (!plugin && error == kLoaded) error = 1;  // out of memory: an internal error
    }
    const auto message = FailureMessage(error, plugin);
    // The instance goes first: the last instance takes the GUI down with
    // it, and the message box must outlive it (it stays until the user
    // closes it, or the process ends).
    delete plugin;
    if (error != kRefuseSilently) ZPluginEditor::Info(message.c_str(), "Vornix");
    return nullptr;
}

}  // namespace

// Hosts look for VSTPluginMain first and fall back to main; both are the
// same function.
extern "C" __attribute__((visibility("default"))) AEffect* VSTPluginMain(audioMasterCallback audioMaster) {
    try {
        return CreateEffect(audioMaster);
    } catch (...) {
        return nullptr;
    }
}

extern "C" AEffect* vornix_main_entry(audioMasterCallback audioMaster) __asm__("main")
    __attribute__((alias("VSTPluginMain"), visibility("default")));
