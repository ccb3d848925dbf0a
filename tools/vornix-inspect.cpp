// vornix-inspect: loads a plug-in the way a host does and prints what a host
// sees of it: identity, channels, flags, parameters and programs.
//
//   vornix-inspect [path/to/vornix.so]

#include <cstdio>
#include <string>

#include "host/TestHost.h"

using namespace vornix::testhost;

namespace {

// Spells the 32-bit ID as four characters, high byte first, with '?' for any byte that is not
// printable ASCII: 0x41424344 gives ABCD.
std::string FourCC(VstInt32 value) {
    std::string text;
    for (int shift = 24; shift >= 0; shift -= 8) {
        const char c = static_cast<char>((value >> shift) & 0xff);
        text += (c >= 32 && c < 127) ? c : '?';
    }
    return text;
}

// Program names may hold ISO 8859-1 characters; show them as UTF-8.
std::string Latin1ToUtf8(const std::string& text) {
    std::string out;
    for (unsigned char c : text) {
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else {
            // Latin-1 code points equal the Unicode ones, so each high byte becomes a two-byte
            // sequence: 0xE9 gives 0xC3 0xA9.
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    // The first argument, if given, names the plug-in; otherwise PluginPath supplies the path.
    const std::string path = argc > 1 ? argv[1] : PluginPath();
    PluginLibrary library(path);
    if (!library.Loaded()) {
        std::fprintf(stderr, "cannot load %s: %s\n", path.c_str(), library.Error().c_str());
        return 1;
    }
    HostScript script;
    script.product = "vornix-inspect";
    Host host(script);
    // If the instantiated effect tests false, the program reports it and exits with 1 before
    // querying anything.
    Effect effect = library.Instantiate(host);
    if (!effect) {
        std::fprintf(stderr, "%s refused to load\n", path.c_str());
        return 1;
    }
    const AEffect* record = effect.Record();
    std::printf("Plug-in:   %s\n", path.c_str());
    std::printf("Name:      %s\n", effect.StringOf(effGetEffectName).c_str());
    std::printf("Product:   %s\n", effect.StringOf(effGetProductString).c_str());
    std::printf("Vendor:    %s\n", effect.StringOf(effGetVendorString).c_str());
    const VstIntPtr version = effect.Dispatch(effGetVendorVersion);
    // The vendor version is read as major times 100 plus minor: 1205 prints 12.05.
    std::printf("Version:   %d.%02d\n", static_cast<int>(version / 100), static_cast<int>(version % 100));
    std::printf("Unique ID: %s\n", FourCC(record->uniqueID).c_str());
    // Only the synth category prints instrument; every other category prints effect.
    std::printf("Category:  %s\n", effect.Dispatch(effGetPlugCategory) == kPlugCategSynth ? "instrument" : "effect");
    std::printf("Audio:     %d in, %d out\n", record->numInputs, record->numOutputs);
    std::printf("Editor:    %s\n", (record->flags & effFlagsHasEditor) ? "yes" : "no");
    std::printf("Chunks:    %s\n", (record->flags & effFlagsProgramChunks) ? "yes" : "no");
    // Only an answer of exactly 1 counts as yes; any other answer prints "-".
    std::printf("MIDI:      %s, %s\n", effect.CanDo("receiveVstMidiEvent") == 1 ? "in" : "-",
                effect.CanDo("sendVstMidiEvent") == 1 ? "out" : "-");

    std::printf("\nParameters (%d):\n", record->numParams);
    // Parameter names are padded to 20 columns so the displayed values line up.
    for (VstInt32 i = 0; i < record->numParams; ++i)
        std::printf("  %2d  %-20s %s\n", i, effect.ParameterName(i).c_str(), effect.ParameterDisplay(i).c_str());

    std::printf("\nPrograms (%d):\n", record->numPrograms);
    // Each program name is converted from Latin-1 to UTF-8 before printing.
    for (VstInt32 i = 0; i < record->numPrograms; ++i)
        std::printf("  %3d  %s\n", i, Latin1ToUtf8(effect.ProgramNameIndexed(i)).c_str());
    return 0;
}
