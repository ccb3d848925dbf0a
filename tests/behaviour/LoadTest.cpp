// Loading the built plug-in the way a host does: entry points, the record,
// refusals, and instances side by side.

#include <gtest/gtest.h>

#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <thread>

#include "host/TestHost.h"

using namespace vornix::testhost;

namespace {

// Runs nm on the library through a shell pipe and keeps the third whitespace-separated field of
// each line as the symbol name; lines with fewer than three fields are skipped. If popen fails the
// set comes back empty, which makes the export test fail rather than pass.
std::set<std::string> ExportedSymbols(const std::string& path) {
    std::set<std::string> names;
    const std::string command = "nm -D --defined-only '" + path + "'";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return names;
    char line[512];
    while (std::fgets(line, sizeof line, pipe)) {
        char address[64], kind[8], name[400];
        // The widths 63, 7 and 399 are one less than each buffer size, leaving room for the
        // terminator.
        if (std::sscanf(line, "%63s %7s %399s", address, kind, name) == 3) names.insert(name);
    }
    pclose(pipe);
    return names;
}

}  // namespace

// Compares the whole exported set, so any extra defined dynamic symbol fails the test, not only a
// missing entry point; then both names must resolve in the loaded library to the same address, so
// a host gets the same code whichever name it looks up.
TEST(LoadTest, ExportsOnlyTheTwoEntryPoints) {
    const auto names = ExportedSymbols(PluginPath());
    EXPECT_EQ(names, (std::set<std::string>{"main", "VSTPluginMain"}));

    PluginLibrary library(PluginPath());
    ASSERT_TRUE(library.Loaded()) << library.Error();
    EXPECT_NE(library.Entry("main"), nullptr);
    EXPECT_EQ(reinterpret_cast<void*>(library.Entry("main")), reinterpret_cast<void*>(library.Entry("VSTPluginMain")));
}

TEST(LoadTest, RecordAfterConstruction) {
    PluginLibrary library(PluginPath());
    ASSERT_TRUE(library.Loaded()) << library.Error();
    Host host;
    Effect effect = library.Instantiate(host, "main");
    ASSERT_TRUE(effect);
    const AEffect* record = effect.Record();
    // The magic's bytes in memory read in the opposite order to the four-character value, as they
    // do for a 32-bit integer on a little-endian machine; the next line checks the same field as a
    // whole value.
    EXPECT_EQ(0, std::memcmp(&record->magic, "PtsV", 4)) << "magic is \"VstP\" as a 32-bit value";
    EXPECT_EQ(record->magic, kEffectMagic);
    EXPECT_EQ(record->numPrograms, 128);
    EXPECT_EQ(record->numParams, 9);
    EXPECT_EQ(record->numInputs, 2);
    EXPECT_EQ(record->numOutputs, 2);
    // Compared as one number, so adding or dropping any flag bit fails the test.
    EXPECT_EQ(record->flags, 313);
    EXPECT_EQ(record->uniqueID, VstFourCC('V', 'o', 'r', 'n'));
    EXPECT_EQ(record->version, 1);
    EXPECT_FLOAT_EQ(record->ioRatio, 1.0f);
    EXPECT_NE(record->object, nullptr);
    EXPECT_EQ(record->user, nullptr);
    EXPECT_EQ(record->resvd1, 0);
    EXPECT_EQ(record->resvd2, 0);
    EXPECT_EQ(record->initialDelay, 0);
    EXPECT_EQ(record->realQualities, 0);
    EXPECT_EQ(record->offQualities, 0);
    // Every byte of the future array must be zero, not only the named reserved fields.
    for (char c : record->future) EXPECT_EQ(c, 0);
    EXPECT_NE(record->dispatcher, nullptr);
    EXPECT_NE(record->process, nullptr);
    EXPECT_NE(record->processReplacing, nullptr);
    EXPECT_NE(record->setParameter, nullptr);
    EXPECT_NE(record->getParameter, nullptr);
}

TEST(LoadTest, HostCallsDuringLoad) {
    PluginLibrary library(PluginPath());
    ASSERT_TRUE(library.Loaded()) << library.Error();
    Host host;
    Effect effect = library.Instantiate(host);
    ASSERT_TRUE(effect);
    // Calls() lists the host callbacks in the order they came; the first must carry a null effect
    // because it is asked before the record exists.
    const auto calls = host.Calls();
    ASSERT_FALSE(calls.empty());
    // The version question comes first, before any record exists.
    EXPECT_EQ(calls.front().opcode, audioMasterVersion);
    EXPECT_EQ(calls.front().effect, nullptr);
    // Product and vendor strings are each asked exactly once per instantiation.
    EXPECT_EQ(host.Count(audioMasterGetProductString), 1u);
    EXPECT_EQ(host.Count(audioMasterGetVendorString), 1u);
}

TEST(LoadTest, HostReportingVersionZeroGetsNothingAndNoMessage) {
    PluginLibrary library(PluginPath());
    ASSERT_TRUE(library.Loaded()) << library.Error();
    HostScript script;
    script.version = 0;
    Host host(script);
    StderrCapture errors;
    Effect effect = library.Instantiate(host);
    EXPECT_FALSE(effect);
    // A single call proves the plug-in stops right after the version answer, before asking for the
    // product or vendor.
    EXPECT_EQ(host.Calls().size(), 1u) << "only the version question";
    EXPECT_EQ(errors.Text().find("Failed to load plugin"), std::string::npos);
}

// The product string the scripted host reports, its vendor version, and whether instantiation is
// expected to succeed.
struct RefusalCase {
    const char* product;
    VstIntPtr vendorVersion;
    bool loads;
};

// Printed by name: the bytes of the record include padding.
void PrintTo(const RefusalCase& c, std::ostream* os) { *os << '"' << c.product << '"'; }

class HostRefusalTest : public ::testing::TestWithParam<RefusalCase> {};

// The cases set the one refused product against near misses: the same word later in a string (with
// a different vendor version) or in lower case still loads, as do an empty product and other
// names.
TEST_P(HostRefusalTest, OnlyUsineIsRefusedWithItsName) {
    PluginLibrary library(PluginPath());
    ASSERT_TRUE(library.Loaded()) << library.Error();
    HostScript script;
    script.product = GetParam().product;
    script.vendorVersion = GetParam().vendorVersion;
    Host host(script);
    StderrCapture errors;
    Effect effect = library.Instantiate(host);
    EXPECT_EQ(static_cast<bool>(effect), GetParam().loads);
    if (!GetParam().loads) {
        // The reason sits on a second line, and the whole text including that newline must appear.
        EXPECT_NE(errors.Text().find("Failed to load plugin\n(Reason: Host not supported (Usine))"),
                  std::string::npos)
            << errors.Text();
    } else {
        EXPECT_EQ(errors.Text().find("Failed to load plugin"), std::string::npos);
    }
}

INSTANTIATE_TEST_SUITE_P(Products, HostRefusalTest,
                         ::testing::Values(RefusalCase{"", 0, true}, RefusalCase{"Usine Hollyhock", 0, false},
                                           RefusalCase{"Cubase and Usine", 8200, true},
                                           RefusalCase{"Ardour", 7, true}, RefusalCase{"energyXT", 0, true},
                                           RefusalCase{"usine", 0, true}),
                         [](const ::testing::TestParamInfo<RefusalCase>& info) {
                             // Test names may hold only letters, digits and underscores, so every
                             // other character becomes '_'; the index prefix keeps names unique
                             // and gives the empty product the name "case0_".
                             std::string name = "case" + std::to_string(info.index) + "_";
                             for (const char* p = info.param.product; *p; ++p)
                                 name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                             return name;
                         });

// Changes to one instance must not show in the other: the first moves to program 3 with parameter
// 6 at 1.0 (display 127), while the second stays on program 0 with its factory value 60.
TEST(LoadTest, InstancesSideBySideAreIndependent) {
    PluginLibrary library(PluginPath());
    ASSERT_TRUE(library.Loaded()) << library.Error();
    Host host;
    Effect first = library.Instantiate(host);
    Effect second = library.Instantiate(host, "main");
    ASSERT_TRUE(first);
    ASSERT_TRUE(second);
    EXPECT_NE(first.Record(), second.Record());
    first.Dispatch(effSetProgram, 0, 3);
    first.SetParameter(6, 1.0f);
    EXPECT_EQ(first.Dispatch(effGetProgram), 3);
    EXPECT_EQ(second.Dispatch(effGetProgram), 0);
    EXPECT_EQ(first.ParameterDisplay(6), "127");
    EXPECT_EQ(second.ParameterDisplay(6), "60");
    EXPECT_EQ(second.ProgramName(), "Save Project !!!");
}

TEST(LoadTest, ManyInstancesClosedInAnyOrder) {
    PluginLibrary library(PluginPath());
    ASSERT_TRUE(library.Loaded()) << library.Error();
    Host host;
    std::vector<Effect> effects;
    for (int i = 0; i < 12; ++i) {
        effects.push_back(library.Instantiate(host));
        ASSERT_TRUE(effects.back());
        effects.back().Resume();
    }
    // The closing order is scrambled, so no instance may rely on being closed first or last; each
    // effClose must return 1.
    for (int i : {5, 0, 11, 3, 7, 1, 10, 2, 9, 4, 8, 6}) EXPECT_EQ(effects[i].Close(), 1);
}

TEST(LoadTest, LoadAndUnloadRepeatedly) {
    // Five full load, instantiate, close and unload cycles in one process must each succeed.
    for (int round = 0; round < 5; ++round) {
        PluginLibrary library(PluginPath());
        ASSERT_TRUE(library.Loaded()) << library.Error();
        Host host;
        Effect effect = library.Instantiate(host);
        ASSERT_TRUE(effect);
        effect.Resume();
        effect.SetParameter(2, 0.5f);
        effect.Close();
        library.Close();
    }
}

TEST(LoadTest, WithoutAnXServerTheLibraryStillLoadsAndRefusesTheEditor) {
    // Runs in a child with DISPLAY naming an unreachable display, so the failed connection stays
    // out of this process; each exit code from 10 to 15 names the step that failed.
    const ChildResult result = RunInChild(
        [] {
            PluginLibrary library(PluginPath());
            if (!library.Loaded()) return 10;
            Host host;
            Effect effect = library.Instantiate(host);
            if (!effect) return 11;
            ERect* rect = nullptr;
            // The editor size is known without X: effEditGetRect must answer nonzero and fill in a
            // rectangle.
            if (effect.Dispatch(effEditGetRect, 0, 0, &rect) == 0 || !rect) return 12;
            unsigned long window = 0x1234;
            // The open is expected to be refused with 0, while the effEditClose that follows still
            // returns 1.
            if (effect.Dispatch(effEditOpen, 0, 0, reinterpret_cast<void*>(window)) != 0) return 13;
            if (effect.Dispatch(effEditClose) != 1) return 14;
            effect.SetParameter(8, 0.0f);
            if (effect.Close() != 1) return 15;
            return 0;
        },
        {{"DISPLAY", ":987"}});
    EXPECT_EQ(result.status, 0) << result.errors;
    // Loading does not try X at all: the one line comes from the refused
    // editor open, the first thing that needs the connection.
    const std::string line = "Error: XOpenDisplay failed.\n";
    const std::size_t first = result.errors.find(line);
    ASSERT_NE(first, std::string::npos) << result.errors;
    // Searching again from one past the first hit must find nothing, so the message appears
    // exactly once.
    EXPECT_EQ(result.errors.find(line, first + 1), std::string::npos) << result.errors;
}

namespace {

// Reads the "Threads:" line of /proc/self/status; lines before it fail the pattern and are passed
// over. Returns -1 if the file cannot be opened and 0 if the line is never found.
int ThreadsOfThisProcess() {
    int count = 0;
    FILE* status = std::fopen("/proc/self/status", "r");
    if (!status) return -1;
    char line[256];
    while (std::fgets(line, sizeof line, status))
        if (std::sscanf(line, "Threads: %d", &count) == 1) break;
    std::fclose(status);
    return count;
}

}  // namespace

namespace {

// A finished thread leaves /proc a moment after its joiner was woken.
int ThreadsAfterSettling(int expected) {
    // Polls at most 40 times, 5 ms apart, about 200 ms in all, and stops early once the count
    // equals expected; otherwise it returns the last reading, so the caller's assertion shows the
    // real number.
    int now = ThreadsOfThisProcess();
    for (int i = 0; i < 40 && now != expected; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        now = ThreadsOfThisProcess();
    }
    return now;
}

}  // namespace

// The library stays mapped after dlclose, so its threads must be gone by
// the time its last instance is closed, not only by the unload.
TEST(LoadTest, UnloadingLeavesNoThreadOfOursRunning) {
    // Sanitizer runtimes start a helper thread with the first thread a
    // process creates; make that happen before counting.
    std::thread([] {}).join();
    // Taken after the warm-up thread has been joined, so any sanitizer helper is already part of
    // the baseline.
    const int before = ThreadsOfThisProcess();
    ASSERT_GT(before, 0);
    {
        PluginLibrary library(PluginPath());
        ASSERT_TRUE(library.Loaded()) << library.Error();
        Host host;
        for (int round = 0; round < 3; ++round) {
            Effect effect = library.Instantiate(host);
            ASSERT_TRUE(effect);
            effect.Resume();
            effect.SetParameter(8, 1.0f);  // a counting reminder has a thread of its own
            effect.Close();
            // Each round holds one instance, so this close is the last one, and its threads must
            // be gone before the library is unloaded.
            EXPECT_EQ(ThreadsAfterSettling(before), before) << "after the last effClose of round " << round;
        }
        library.Close();
    }
    // After library.Close the count must still match the baseline.
    EXPECT_EQ(ThreadsAfterSettling(before), before);
}
