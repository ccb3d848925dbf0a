// Program and bank chunks through the record: sizes, the factory bytes,
// round trips, refused and newer-version chunks, hostile records.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "behaviour/EngineTestSupport.h"
#include "LoadedEffectTest.h"
#include "host/TestHost.h"

using namespace vornix::testhost;

namespace {

// One program chunk must be exactly this many bytes; the static_assert below ties it to
// sizeof(Record), so a layout change breaks the build first.
constexpr std::size_t kProgramBytes = 112;
// A bank is 128 records back to back, 128 * 112 = 14336 bytes, with record i starting at byte i *
// 112.
constexpr std::size_t kBankBytes = 128 * kProgramBytes;

// Searched for as a substring of captured standard error, so text printed around it does not
// affect the match.
const char kProgramMessage[] =
    "Failed to load program\n(Reason: Saved with newer version\nThis version = 1.00\nSome settings will be lost !)";
const char kBankMessage[] =
    "Failed to load bank\n(Reason: Saved with newer version\nThis version = 1.00\nSome settings will be lost !)";

// Byte layout of one program record: 48 name bytes, six 32-bit times, five 32-bit settings, four
// reserved ints, then the loop byte and three alignment bytes, 48 + 24 + 20 + 16 + 4 = 112.
struct Record {
    char name[48];
    std::int32_t hours, minutes, seconds, startHours, startMinutes, startSeconds;
    std::int32_t format, channel, number, value, popupSize;
    std::int32_t reserved[4];
    // The alignment bytes take part in every byte comparison, so a Record built for comparison
    // must have them zeroed, as Factory's value-initialisation does.
    std::uint8_t loop, alignment[3];
};
static_assert(sizeof(Record) == kProgramBytes, "one program record");

// Copies the index-th 112-byte slice out of a chunk, for example index 127 reads bytes 14224 to
// 14335; there is no size check, so the caller must pass at least (index + 1) * 112 bytes.
Record RecordAt(const std::vector<unsigned char>& bytes, std::size_t index = 0) {
    Record record;
    std::memcpy(&record, bytes.data() + index * kProgramBytes, sizeof record);
    return record;
}

// Returns the raw bytes including the alignment bytes, so comparisons with GetChunk are
// byte-for-byte.
std::vector<unsigned char> Bytes(const Record& record) {
    const unsigned char* p = reinterpret_cast<const unsigned char*>(&record);
    return std::vector<unsigned char>(p, p + sizeof record);
}

// Builds a record the way a default program is expected to look: everything zero except the name,
// live and set times equal, number 60, value 63, popupSize 2 and the loop flag.
Record Factory(const char* name, int h, int m, int s, bool loop) {
    Record r{};
    // Copying at most 47 bytes leaves the last name byte zero from the value-initialisation, so
    // the name always ends with a terminator.
    std::strncpy(r.name, name, sizeof r.name - 1);
    r.hours = r.startHours = h;
    r.minutes = r.startMinutes = m;
    r.seconds = r.startSeconds = s;
    r.number = 60;
    r.value = 63;
    r.popupSize = 2;
    r.loop = loop ? 1 : 0;
    return r;
}

// Inherits the loaded instance effect and its library from LoadedEffectTest.
class ChunkTest : public LoadedEffectTest {};

}  // namespace

TEST_F(ChunkTest, SizesAndFactoryBytes) {
    // true asks for the program chunk, false for the whole bank.
    const std::vector<unsigned char> program = effect.GetChunk(true);
    ASSERT_EQ(program.size(), kProgramBytes);
    EXPECT_EQ(program, Bytes(Factory("Save Project !!!", 1, 0, 0, true)));

    const std::vector<unsigned char> bank = effect.GetChunk(false);
    ASSERT_EQ(bank.size(), kBankBytes);
    // The first eight factory programs are compared byte-for-byte; the remaining ones are checked
    // only through the name of the last one.
    const Record expected[] = {
        Factory("Save Project !!!", 1, 0, 0, true),       Factory("Coffee is ready.", 0, 5, 0, false),
        Factory("TV Show started.", 0, 30, 0, false),     Factory("Telephone call !", 0, 15, 0, false),
        Factory("Guests about to arrive !", 3, 0, 0, false), Factory("E = MC\xB2", 1, 1, 1, false),
        Factory("\xAB\xAB \xA9 \xBB\xBB", 7, 4, 7, false), Factory("008 - empty preset", 0, 0, 10, false),
    };
    // Compares slice i of the bank with expected[i]; the message names the failing program.
    for (std::size_t i = 0; i < sizeof expected / sizeof expected[0]; ++i)
        EXPECT_EQ(std::vector<unsigned char>(bank.begin() + i * kProgramBytes, bank.begin() + (i + 1) * kProgramBytes),
                  Bytes(expected[i]))
            << "program " << i;
    // Names count from 1, so index 127 is "128 - empty preset", just as index 7 is "008 - empty
    // preset".
    EXPECT_EQ(RecordAt(bank, 127).name, std::string("128 - empty preset"));

    // The program chunk is the current program's record.
    effect.Dispatch(effSetProgram, 0, 4);
    // After switching to program 4, the program chunk is that program's record, not program 0's.
    EXPECT_EQ(effect.GetChunk(true), Bytes(expected[4]));

    // No place to put the address: nothing handed out.
    EXPECT_EQ(effect.Dispatch(effGetChunk, 1, 0, nullptr), 0);
}

TEST_F(ChunkTest, RoundTripIntoAFreshInstanceByteForByte) {
    // All edits go to program 3, so the bank carries them in slot 3 and the program chunk is slot
    // 3.
    effect.Dispatch(effSetProgram, 0, 3);
    SetTime(effect, 12, 34, 56);
    effect.SetParameter(3, 1.0f);
    effect.SetParameter(4, 1.0f);
    // As in the countdown tests, parameters 3 to 7 are loop, format, channel, number and value;
    // format 1.0 maps to format 2, which displays as "CC" below.
    effect.SetParameter(5, Channel(9));
    effect.SetParameter(6, Midi(101));
    effect.SetParameter(7, Midi(5));
    effect.SetParameter(10, 0.5f);
    char name[] = "Call back the studio";
    effect.Dispatch(effSetProgramName, 0, 0, name);
    const std::vector<unsigned char> bank = effect.GetChunk(false);
    const std::vector<unsigned char> program = effect.GetChunk(true);

    // A second host and instance from the same library, so the restore starts from the factory
    // state.
    Host otherHost;
    Effect other = library.Instantiate(otherHost);
    ASSERT_TRUE(other);
    // Program 3 is made current before the restore, so ProgramName and LiveTime read the restored
    // edits.
    other.Dispatch(effSetProgram, 0, 3);
    ASSERT_EQ(other.SetChunk(bank, false), 1);
    // Saving again reproduces the source bank exactly.
    EXPECT_EQ(other.GetChunk(false), bank);
    EXPECT_EQ(other.ProgramName(), "Call back the studio");
    EXPECT_EQ(LiveTime(other), "12:34:56");
    EXPECT_EQ(other.ParameterDisplay(4), "CC");

    // A program chunk goes into the current program only.
    other.Dispatch(effSetProgram, 0, 100);
    ASSERT_EQ(other.SetChunk(program, true), 1);
    EXPECT_EQ(other.GetChunk(true), program);
    EXPECT_EQ(other.ProgramNameIndexed(100), "Call back the studio");
    // Index 99 keeps its factory name, which is 1-based, "100 - empty preset".
    EXPECT_EQ(other.ProgramNameIndexed(99), "100 - empty preset");
}

TEST_F(ChunkTest, ShortChunksAreRefusedAndChangeNothing) {
    StderrCapture errors;
    // The countdown is started so the test can show that refused chunks leave it running.
    effect.Resume();
    // Taken before the start; stopping at 141 returns the live time to the set time, so the bank
    // can match this snapshot again.
    const std::vector<unsigned char> before = effect.GetChunk(false);
    effect.SetParameter(8, 1.0f);
    ASSERT_TRUE(Running(effect));

    std::vector<unsigned char> junk(kBankBytes, 0xEE);
    // Program chunks of 0, 1 and 111 bytes are all shorter than one record and refused with 0.
    for (std::size_t size : {std::size_t{0}, std::size_t{1}, kProgramBytes - 1})
        EXPECT_EQ(effect.SetChunk(std::vector<unsigned char>(junk.begin(), junk.begin() + size), true), 0) << size;
    // A bank one byte short of 14336, and a bank holding a single record, are both refused.
    EXPECT_EQ(effect.SetChunk(std::vector<unsigned char>(junk.begin(), junk.end() - 1), false), 0);
    EXPECT_EQ(effect.SetChunk(std::vector<unsigned char>(junk.begin(), junk.begin() + kProgramBytes), false), 0);
    // A null data pointer with a full record size, and a negative size with valid data, are
    // refused too.
    EXPECT_EQ(effect.Dispatch(effSetChunk, 1, 112, nullptr), 0);
    EXPECT_EQ(effect.Dispatch(effSetChunk, 1, -1, junk.data()), 0);

    // The countdown keeps counting; nothing else changed, no message.
    EXPECT_TRUE(Running(effect));
    effect.SetParameter(8, 0.0f);
    EXPECT_EQ(effect.GetChunk(false), before);
    // Refusal prints nothing, unlike a chunk that is too long.
    EXPECT_EQ(errors.Text(), "");
}

TEST_F(ChunkTest, LongerChunksAreTakenWithTheMessage) {
    effect.Dispatch(effSetProgram, 0, 2);
    Record record = Factory("From a newer version", 0, 1, 2, false);
    std::vector<unsigned char> program = Bytes(record);
    // 88 extra bytes of 0x5A stand for fields this version does not know.
    program.resize(200, 0x5A);
    {
        // The capture is scoped so only this SetChunk's output is checked.
        StderrCapture errors;
        EXPECT_EQ(effect.SetChunk(program, true), 1);
        // Only the first 112 bytes are kept; the padding is not saved again.
        EXPECT_EQ(effect.GetChunk(true), Bytes(record));
        const std::string text = errors.Text();
        EXPECT_NE(text.find(kProgramMessage), std::string::npos) << text;
        // find equal to rfind means the message was printed exactly once.
        EXPECT_EQ(text.find(kProgramMessage), text.rfind(kProgramMessage)) << "shown once";
    }

    std::vector<unsigned char> bank = effect.GetChunk(false);
    // Writes the 19 characters and the terminator over the start of record 9's name.
    std::memcpy(bank.data() + 9 * kProgramBytes, "Renamed in the bank", 20);
    const std::vector<unsigned char> known = bank;
    // 50 extra bytes past the full bank; only the first 14336 bytes are taken.
    bank.resize(kBankBytes + 50, 0x77);
    {
        StderrCapture errors;
        EXPECT_EQ(effect.SetChunk(bank, false), 1);
        EXPECT_EQ(effect.GetChunk(false), known);
        EXPECT_NE(errors.Text().find(kBankMessage), std::string::npos) << errors.Text();
    }
}

// A chunk is data from a file. Out-of-range values are stored as they came
// (saving again gives the same bytes) but read clamped; a name without its
// terminator is read as 47 characters.
TEST_F(ChunkTest, HostileRecordsAreStoredAsTheyCameAndReadClamped) {
    // Left uninitialised, but every byte is written below: the name by memset and every field
    // after it.
    Record record;
    std::memset(&record, 'N', sizeof record.name);  // no terminator
    record.hours = record.startHours = INT32_MAX;
    record.minutes = record.startMinutes = INT32_MIN;
    record.seconds = record.startSeconds = 60;
    record.format = -3;
    record.channel = 16;
    record.number = 128;
    record.value = INT32_MIN;
    record.popupSize = 1 << 30;
    for (std::int32_t& r : record.reserved) r = -1;
    record.loop = 0xFF;
    std::memset(record.alignment, 0xAB, sizeof record.alignment);

    // Program 1 is current during the restore, so slots 0, 64 and 127 are not.
    effect.Dispatch(effSetProgram, 0, 1);
    std::vector<unsigned char> bank = effect.GetChunk(false);
    for (int index : {0, 64, 127}) std::memcpy(bank.data() + index * kProgramBytes, &record, sizeof record);
    ASSERT_EQ(effect.SetChunk(bank, false), 1);
    // Saved again: the same bytes.
    EXPECT_EQ(effect.GetChunk(false), bank);

    // 47 is the name field minus one byte; the read stops short of the unterminated 48th byte.
    const std::string name47(47, 'N');
    EXPECT_EQ(effect.ProgramNameIndexed(0), name47);
    EXPECT_EQ(effect.ProgramNameIndexed(127), name47);

    // Program 64 made current: changing to it reloads its live time from
    // the (clamped) set time; every other byte stays as it came.
    effect.Dispatch(effSetProgram, 0, 64);
    EXPECT_EQ(effect.ProgramName(), name47);
    // Parameters 0 to 8 clamp as follows: INT32_MAX hours becomes 99, INT32_MIN minutes 0, 60
    // seconds 59, loop 0xFF On, format -3 Message, channel 16 becomes 15, number 128 becomes 127,
    // INT32_MIN value 0, and the run parameter is Off.
    const char* displays[] = {"99", "0", "59", "On", "Message", "15", "127", "0", "Off"};
    for (int i = 0; i < 9; ++i) EXPECT_EQ(effect.ParameterDisplay(i), displays[i]) << "parameter " << i;
    // Each of these normalised parameter values stays within 0 to 1 despite the raw fields.
    for (int i : {0, 1, 2, 4, 5, 6, 7, 10, 13, 14, 15}) {
        EXPECT_GE(effect.GetParameter(i), 0.0f) << i;
        EXPECT_LE(effect.GetParameter(i), 1.0f) << i;
    }
    // Only the live hours, minutes and seconds change, to the clamped set time 99:00:59; the start
    // fields and every other byte keep their raw values.
    Record expected = record;
    expected.hours = 99;
    expected.minutes = 0;
    expected.seconds = 59;
    EXPECT_EQ(effect.GetChunk(true), Bytes(expected));
}

// After a successful restore: parameter 8 off, the live time equals the set
// time, and the editor's program-changed path ran (no crash without one).
TEST_F(ChunkTest, RestoreReloadsTheLiveTime) {
    effect.Dispatch(effSetProgram, 0, 5);
    // Set time 0:03:04 while the live fields say 7:08:09, so the reload is visible.
    Record record = Factory("Live differs", 0, 3, 4, false);
    record.hours = 7;
    record.minutes = 8;
    record.seconds = 9;
    ASSERT_EQ(effect.SetChunk(Bytes(record), true), 1);
    EXPECT_EQ(LiveTime(effect), "0:03:04");
    EXPECT_FALSE(Running(effect));
    // Parameters 0 to 2 hold the live time and 13 to 15 the set time, which must now be equal.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(effect.GetParameter(i), effect.GetParameter(13 + i));
}
