/*
 * Tests for system data read from canned proc fixture directories instead of the running machine.
 * ZSystemData is given a directory, or none for the live system. getOSInfos fills its kernel data,
 * getCPUInfos fills its processor data, and Qualifies combines the kernel check with processor
 * feature flags. ZOperatingSystemData and ZProcessorData are also exercised directly through
 * QueryFeatures and QueryRegistry. Only ThisMachineQualifies reads the live system.
 */
#include "system/ZSystemData.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "system/ZOperatingSystemData.h"
#include "system/ZProcessorData.h"

using drem::system::ZOperatingSystemData;
using drem::system::ZProcessorData;
using drem::system::ZSystemData;

namespace {

// VORNIX_SOURCE_DIR is a string literal joined to the fixture prefix at compile time, and the
// fixture name is appended after it.
std::string Fixture(const char* name) { return std::string(VORNIX_SOURCE_DIR "/tests/unit/fixtures/proc/") + name; }

TEST(ZOperatingSystemDataTest, ReleaseMustBeAbove24) {
    struct Case {
        const char* fixture;
        bool usable;
    } cases[] = {{"kernel-2.4.37", false}, {"kernel-2.6.32", true}, {"desktop", true}};
    for (const Case& c : cases) {
        ZSystemData sd(Fixture(c.fixture).c_str());
        // OSUsable is false until getOSInfos has run, whatever the fixture holds. Kernel 2.4.37 is
        // then rejected while 2.6.32 is accepted.
        EXPECT_FALSE(sd.OSUsable());
        sd.getOSInfos();
        EXPECT_EQ(c.usable, sd.OSUsable()) << c.fixture;
        EXPECT_TRUE(sd.OSData().Queried());
    }
}

TEST(ZOperatingSystemDataTest, TextIsTypeReleaseAndVersionWithTheirLineEnds) {
    ZSystemData sd(Fixture("desktop").c_str());
    sd.getOSInfos();
    // Type, release and version are joined, each followed by its own line feed.
    EXPECT_STREQ("Linux\n3.10.0\n#1 SMP Tue Nov 3 19:10:07 UTC 2015\n", sd.OSText());
}

TEST(ZOperatingSystemDataTest, TextIsCutAt255Characters) {
    ZOperatingSystemData os(Fixture("long-texts").c_str());
    ASSERT_TRUE(os.QueryFeatures());
    const std::string text = os.Text();
    // The fixture's texts run past the limit, and the joined text stops at exactly 255 characters
    // while the kernel still counts as usable.
    EXPECT_EQ(255u, text.size());
    EXPECT_EQ("Linux\n6.1.0\n#vvv", text.substr(0, 16));
    EXPECT_TRUE(os.Usable());
}

// When the kernel files are missing, the system counts as usable rather than as an old kernel, and
// the text is empty.
TEST(ZOperatingSystemDataTest, MissingKernelFilesLeaveTheSystemUsable) {
    ZSystemData sd(Fixture("sse2-no-mmx").c_str());  // has a cpuinfo only
    sd.getOSInfos();
    EXPECT_TRUE(sd.OSUsable());
    EXPECT_STREQ("", sd.OSText());
}

TEST(ZProcessorDataTest, ReadsVendorModelClockAndCount) {
    ZSystemData sd(Fixture("desktop").c_str());
    sd.getCPUInfos();
    EXPECT_STREQ("GenuineIntel", sd.CPUData().Vendor());
    EXPECT_STREQ("Intel(R) Core(TM) i5 CPU       M 520  @ 2.40GHz", sd.CPUData().Model());
    EXPECT_EQ(2394, sd.Clock());  // 2393.999 rounded
    // "processor : 0" is no count: the "cpu cores : 4" line gives it.
    EXPECT_EQ(4, sd.ProcessorCount());
    EXPECT_TRUE(sd.Mmx());
    EXPECT_TRUE(sd.Sse());
    EXPECT_TRUE(sd.Sse2());
    EXPECT_FALSE(sd.Amd3DNow());
    EXPECT_STREQ(
        "CPU Type: GenuineIntel\nCPU Model: Intel(R) Core(TM) i5 CPU       M 520  @ 2.40GHz\n"
        "CPU Count: 4",
        sd.ProcessorText());
}

// Features is a bit mask, with each bit set when its flag name appears in the text that was read.
TEST(ZProcessorDataTest, FeatureBitsAreSubstringMatches) {
    struct Case {
        const char* fixture;
        int features;
    } cases[] = {
        {"desktop", ZProcessorData::kMMX | ZProcessorData::kSSE | ZProcessorData::kSSE2},
        {"sse2-no-mmx", ZProcessorData::kSSE | ZProcessorData::kSSE2},
        {"mmx-only", ZProcessorData::kMMX},
        {"mmx-sse-3dnow", ZProcessorData::kMMX | ZProcessorData::kSSE | ZProcessorData::k3DNow},
        // Only the first 2048 bytes are read; this file lists its flags later.
        {"late-flags", 0},
    };
    for (const Case& c : cases) {
        ZProcessorData cpu(Fixture(c.fixture).c_str());
        ASSERT_TRUE(cpu.QueryRegistry()) << c.fixture;
        EXPECT_EQ(c.features, cpu.Features()) << c.fixture;
    }
}

TEST(ZProcessorDataTest, CountComesFromProcessorCoresOrTheSystem) {
    ZProcessorData first(Fixture("processor-2").c_str());
    ASSERT_TRUE(first.QueryRegistry());
    // This fixture gives its count from its own lines.
    EXPECT_EQ(2, first.Count());

    // "processor : 0" and no cores line: the online count, or the logical
    // count a hyper-threading processor reports.
    ZProcessorData system(Fixture("no-count").c_str());
    ASSERT_TRUE(system.QueryRegistry());
    const int logical = ZProcessorData::HyperThreadingCount();
    // The expected value is computed on the machine running the test: the hyper-threading count if
    // positive, otherwise the number of online processors.
    EXPECT_EQ(logical > 0 ? logical : static_cast<int>(sysconf(_SC_NPROCESSORS_ONLN)), system.Count());
}

TEST(ZProcessorDataTest, OverlongVendorAndModelAreCut) {
    ZProcessorData cpu(Fixture("long-texts").c_str());
    ASSERT_TRUE(cpu.QueryRegistry());
    // Vendor and model are each cut to 255 characters, while the clock line is still read after
    // them.
    EXPECT_EQ(std::string(255, 'V'), cpu.Vendor());
    EXPECT_EQ(std::string(255, 'M'), cpu.Model());
    EXPECT_EQ(2394, cpu.Clock());
}

// A missing directory leaves the kernel usable, as in MissingKernelFilesLeaveTheSystemUsable. The
// processor read writes one error line to stderr, and every feature stays off, so even the plain
// Qualifies fails. The text fields come out empty with a count of 0.
TEST(ZProcessorDataTest, MissingCpuinfoIsReportedAndNothingQualifies) {
    ZSystemData sd(Fixture("does-not-exist").c_str());
    sd.getOSInfos();
    testing::internal::CaptureStderr();
    sd.getCPUInfos();
    EXPECT_EQ("Error: Reading /proc/cpuinfo failed (not found).\n", testing::internal::GetCapturedStderr());
    EXPECT_TRUE(sd.OSUsable());
    EXPECT_FALSE(sd.Mmx());
    EXPECT_FALSE(sd.Sse());
    EXPECT_FALSE(sd.Qualifies(false, false));
    EXPECT_STREQ("CPU Type: \nCPU Model: \nCPU Count: 0", sd.ProcessorText());
}

TEST(ZProcessorDataTest, EmptyCpuinfoIsReportedAsNoData) {
    ZProcessorData cpu(Fixture("empty").c_str());
    testing::internal::CaptureStderr();
    // An empty file returns false with a "no data" message, which differs from the "not found"
    // message for a missing file.
    EXPECT_FALSE(cpu.QueryRegistry());
    EXPECT_EQ("Error: Reading /proc/cpuinfo failed (no data).\n", testing::internal::GetCapturedStderr());
    EXPECT_EQ(0, cpu.Features());
}

// Qualifies(sse, sse2) needs a usable kernel and MMX: sse2-no-mmx fails and mmx-only passes. The
// first flag adds SSE. When the second flag is set, SSE2 is needed and the first flag no longer
// changes the result, so mmx-sse-3dnow passes with SSE but fails with SSE2.
TEST(ZSystemDataTest, QualifiesTable) {
    struct Case {
        const char* fixture;
        bool plain, withSse, withSse2;  // Qualifies(false,false), (true,false), (x,true)
    } cases[] = {
        {"desktop", true, true, true},
        {"kernel-2.4.37", false, false, false},  // every feature, but a 2.4 kernel
        {"kernel-2.6.32", true, true, true},
        {"sse2-no-mmx", false, false, false},
        {"mmx-only", true, false, false},
        {"mmx-sse-3dnow", true, true, false},
        {"late-flags", false, false, false},
    };
    for (const Case& c : cases) {
        ZSystemData sd(Fixture(c.fixture).c_str());
        sd.getOSInfos();
        sd.getCPUInfos();
        EXPECT_EQ(c.plain, sd.Qualifies(false, false)) << c.fixture;
        EXPECT_EQ(c.withSse, sd.Qualifies(true, false)) << c.fixture;
        EXPECT_EQ(c.withSse2, sd.Qualifies(false, true)) << c.fixture;
        EXPECT_EQ(c.withSse2, sd.Qualifies(true, true)) << c.fixture;
    }
}

TEST(ZSystemDataTest, ThisMachineQualifies) {
    // The build machine runs a current kernel on a processor with MMX.
    ZSystemData sd;
    sd.getOSInfos();
    sd.getCPUInfos();
    EXPECT_TRUE(sd.Qualifies(false, false)) << sd.OSText() << sd.ProcessorText();
    EXPECT_GT(sd.ProcessorCount(), 0);
}

}  // namespace
