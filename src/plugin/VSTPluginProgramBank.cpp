#include "plugin/VSTPluginProgramBank.h"

#include <cstdio>
#include <cstring>

#include "editor/ZPluginEditor.h"
#include "system/datastring.h"

namespace {

struct FactoryProgram {
    const char* name;
    int hours, minutes, seconds;
    bool loop;
};

// Names 5 and 6 are ISO 8859-1 bytes: "E = MC" with a superscript two, and
// two left guillemets, the copyright sign and two right guillemets.
const FactoryProgram kFactory[] = {
    {"Save Project !!!", 1, 0, 0, true},
    {"Coffee is ready.", 0, 5, 0, false},
    {"TV Show started.", 0, 30, 0, false},
    {"Telephone call !", 0, 15, 0, false},
    {"Guests about to arrive !", 3, 0, 0, false},
    {"E = MC\xB2", 1, 1, 1, false},
    {"\xAB\xAB \xA9 \xBB\xBB", 7, 4, 7, false},
};

void SetName(VSTPluginProgram& program, const char* name) {
    std::memset(program.name, 0, sizeof program.name);
    std::memcpy(program.name, name, strnlen(name, VSTPluginProgramBank::kMaxNameLength));
}

// Tells the user that a chunk came from a newer version (`what` is
// "program" or "bank"); the box does not wait for them.
void WarnNewerVersion(const char* what) {
    drem::data::datastring<32, char> message("Failed to load ");
    message.Append(what);
    message.Append("\n(Reason: Saved with newer version");
    message.Append("\nThis version = ");
    message.Append(32, "%.2f", VSTPluginProgramBank::kVersion / 100.0);
    message.Append("\nSome settings will be lost !)");
    ZPluginEditor::Info(message.c_str(), "Vornix");
}

}  // namespace

void VSTPluginProgramBank::SetDefaults(VSTPluginProgram& program) {
    std::memset(&program, 0, sizeof program);
    SetName(program, "(default)");
    program.hours = 0;
    program.minutes = 0;
    program.seconds = 10;
    program.startHours = 0;
    program.startMinutes = 0;
    program.startSeconds = 10;
    program.messageFormat = 0;
    program.midiChannel = 0;
    program.midiNumber = 60;
    program.midiValue = 63;
    program.popupSize = 2;
    program.loop = 0;
}

VSTPluginProgramBank::VSTPluginProgramBank() {
    for (int i = 0; i < kPrograms; ++i) {
        SetDefaults(programs[i]);
        char name[48];
        std::snprintf(name, sizeof name, "%03d - empty preset", i + 1);
        SetName(programs[i], name);
    }
    int index = 0;
    for (const FactoryProgram& factory : kFactory) {
        VSTPluginProgram& program = programs[index++];
        SetName(program, factory.name);
        program.hours = program.startHours = factory.hours;
        program.minutes = program.startMinutes = factory.minutes;
        program.seconds = program.startSeconds = factory.seconds;
        program.loop = factory.loop ? 1 : 0;
    }
}

namespace {

// A record arriving in a chunk replaces one that other threads read field by
// field without a lock (the host's getParameter, the editor's refresh, the
// countdown): each field is stored whole, as every other writer does. The
// name is guarded by the plug-in's name lock, which the caller holds.
void StoreRecord(VSTPluginProgram& to, const unsigned char* bytes) {
    VSTPluginProgram from;
    std::memcpy(&from, bytes, sizeof from);
    std::memcpy(to.name, from.name, sizeof to.name);
    auto store = [](auto& field, auto value) { __atomic_store_n(&field, value, __ATOMIC_RELAXED); };
    store(to.hours, from.hours);
    store(to.minutes, from.minutes);
    store(to.seconds, from.seconds);
    store(to.startHours, from.startHours);
    store(to.startMinutes, from.startMinutes);
    store(to.startSeconds, from.startSeconds);
    store(to.messageFormat, from.messageFormat);
    store(to.midiChannel, from.midiChannel);
    store(to.midiNumber, from.midiNumber);
    store(to.midiValue, from.midiValue);
    store(to.popupSize, from.popupSize);
    for (int i = 0; i < 4; ++i) store(to.reserved[i], from.reserved[i]);
    store(to.loop, from.loop);
    for (int i = 0; i < 3; ++i) store(to.alignment[i], from.alignment[i]);
}

}  // namespace

int VSTPluginProgramBank::readProgram(const void* data, std::int32_t byteSize, int index) {
    if (!data || index < 0 || index >= kPrograms) return 0;
    if (byteSize < static_cast<std::int32_t>(kProgramBytes)) return 0;
    StoreRecord(programs[index], static_cast<const unsigned char*>(data));
    if (byteSize > static_cast<std::int32_t>(kProgramBytes)) WarnNewerVersion("program");
    return 1;
}

int VSTPluginProgramBank::readBank(const void* data, std::int32_t byteSize) {
    if (!data || byteSize < static_cast<std::int32_t>(kBankBytes)) return 0;
    const unsigned char* bytes = static_cast<const unsigned char*>(data);
    for (int i = 0; i < kPrograms; ++i) StoreRecord(programs[i], bytes + i * kProgramBytes);
    if (byteSize > static_cast<std::int32_t>(kBankBytes)) WarnNewerVersion("bank");
    return 1;
}
