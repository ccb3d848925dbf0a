// The library's entry point and its load-time set-up.

#include <cstdio>
#include <new>

#include "editor/ZPluginEditor.h"
#include "plugin/VSTPlugin.h"
#include "system/ZSystemData.h"
#include "system/datastring.h"
#include "vst/VstTypes.h"

// The process-wide system information, filled once at load.
drem::system::ZSystemData sd;

namespace {

// Everything the library sets up at load, in order, and takes down again at
// unload (after the host has closed its instances): the X connection, the
// system information and the static GUI tables; at unload also every thread
// of ours, so that nothing runs code of an unmapped library.
struct LibraryLifetime {
    LibraryLifetime() {
        try {
            ZPluginEditor::LibraryLoad();
            sd.getOSInfos();
            sd.getCPUInfos();
            sd.getDisplayInfos();
            ZPluginEditor::LibraryTablesLoad();
        } catch (...) {
        }
    }
    ~LibraryLifetime() {
        try {
            ZPluginEditor::LibraryUnload();
        } catch (...) {
        }
    }
};

LibraryLifetime lifetime;

constexpr int kLoaded = 0;
constexpr int kSystemNotSupported = 2;
constexpr int kHostNotSupported = 3;
constexpr int kRefuseSilently = 4;

void ShowFailure(int error, VSTPlugin* plugin) {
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
    ZPluginEditor::Info(message.c_str(), "Vornix");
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
    if (error != kRefuseSilently) ShowFailure(error, plugin);
    delete plugin;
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
