#pragma once
// The 128 reminders. One program record is also the chunk format, so its
// layout is fixed byte for byte on every word size.

#include <cstddef>
#include <cstdint>

struct VSTPluginProgram {
    char name[48];  // message text and program name; at most 47 characters
    std::int32_t hours;
    std::int32_t minutes;
    std::int32_t seconds;
    std::int32_t startHours;
    std::int32_t startMinutes;
    std::int32_t startSeconds;
    std::int32_t messageFormat;  // 0 popup, 1 note, 2 control change
    std::int32_t midiChannel;    // 0-based
    std::int32_t midiNumber;
    std::int32_t midiValue;
    std::int32_t popupSize;  // 0 small, 1 medium, 2 large
    std::int32_t reserved[4];
    std::uint8_t loop;
    std::uint8_t alignment[3];
};

static_assert(sizeof(VSTPluginProgram) == 112, "a program record is 112 bytes");
static_assert(offsetof(VSTPluginProgram, hours) == 48, "times follow the 48-byte name");
static_assert(offsetof(VSTPluginProgram, popupSize) == 88, "popup size at 88");
static_assert(offsetof(VSTPluginProgram, reserved) == 92, "16 reserved bytes at 92");
static_assert(offsetof(VSTPluginProgram, loop) == 108, "loop byte at 108");

class VSTPluginProgramBank {
public:
    static constexpr int kPrograms = 128;
    static constexpr std::size_t kProgramBytes = sizeof(VSTPluginProgram);
    static constexpr std::size_t kBankBytes = kPrograms * kProgramBytes;
    static constexpr int kMaxNameLength = 47;

    VSTPluginProgramBank();

    VSTPluginProgram& operator[](int index) { return programs[index]; }
    const VSTPluginProgram& operator[](int index) const { return programs[index]; }
    VSTPluginProgram* data() { return programs; }

    // Gives a record the factory defaults ("(default)", 0:00:10, popup, ...).
    static void SetDefaults(VSTPluginProgram& program);

    // Chunk readers. The size is the only thing checked: exactly one record
    // (or 128) is taken silently; less changes nothing and answers 0; more
    // was written by a newer version: the known part is taken, the user is
    // told that some settings are lost, and the load counts (answers 1).
    // Records are stored as they come, out-of-range values included; readers
    // of the fields clamp them where they are used.
    int readProgram(const void* data, std::int32_t byteSize, int index);
    int readBank(const void* data, std::int32_t byteSize);

    // The version shown in the messages: 100 is "1.00".
    static constexpr int kVersion = 100;

private:
    VSTPluginProgram programs[kPrograms];
};

static_assert(sizeof(VSTPluginProgramBank) == 14336, "the bank is 128 records back to back");
