#include "plugin/VSTPluginProgramBank.h"

#include <cstdio>
#include <cstring>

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
