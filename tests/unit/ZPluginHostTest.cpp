// Host recognition from the host's product string.

#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

#include "plugin/VSTPlugin.h"

namespace {

// The host callback is a plain function and cannot capture anything, so it reads the current case
// from these file-level values; each test sets them before it builds the plug-in.
std::string product;
VstIntPtr vendorVersion = 0;

VstIntPtr ScriptedHost(AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void* ptr, float) {
    switch (opcode) {
        case audioMasterVersion: return 2400;
        // snprintf copies the product into the host's buffer with a 64-byte bound, truncating
        // longer strings.
        case audioMasterGetProductString: std::snprintf(static_cast<char*>(ptr), 64, "%s", product.c_str()); return 1;
        case audioMasterGetVendorString: std::snprintf(static_cast<char*>(ptr), 64, "Test"); return 1;
        case audioMasterGetVendorVersion: return vendorVersion;
        default: return 0;
    }
}

// One row holds the product and vendor version that ScriptedHost reports, the name PluginHostName
// should give, and the error value the constructor should leave.
struct HostCase {
    const char* product;
    VstIntPtr vendorVersion;
    const char* name;
    int error;
};

// Printed by name: the bytes of the record include padding.
void PrintTo(const HostCase& c, std::ostream* os) { *os << '"' << c.product << '"'; }

class ZPluginHostTest : public ::testing::TestWithParam<HostCase> {};

}  // namespace

TEST_P(ZPluginHostTest, DetectsTheHostByProductString) {
    // The globals are set before the plug-in is constructed, so any query it makes to ScriptedHost
    // sees this case.
    product = GetParam().product;
    vendorVersion = GetParam().vendorVersion;
    int error = 0;
    VSTPlugin plugin(ScriptedHost, error);
    EXPECT_STREQ(plugin.PluginHostName(), GetParam().name);
    EXPECT_EQ(error, GetParam().error);
}

// Vendor versions 8200 and 8199 for "Cubase SX" give different names, so 8200 is the first that
// counts as the newer host. "Usine" alone yields error 3, while "Cubase Usine" maps to
// Cubase/Nuendo.
INSTANTIATE_TEST_SUITE_P(
    Products, ZPluginHostTest,
    ::testing::Values(HostCase{"", 0, "(unknown)", 0}, HostCase{"Cubase SX", 8200, "Cubase4/Nuendo4", 0},
                      HostCase{"Cubase SX", 8199, "Cubase/Nuendo", 0}, HostCase{"Cubase Usine", 0, "Cubase/Nuendo", 0},
                      HostCase{"Samplitude 11", 0, "Samplitude", 0}, HostCase{"SAVIHost", 0, "SaviHost", 0},
                      HostCase{"Melodyne studio", 0, "Melodyne", 0}, HostCase{"Tracktion 3", 0, "Tracktion", 0},
                      HostCase{"Cantabile Lite", 0, "Cantabile", 0}, HostCase{"Phrazor", 0, "Phrazor", 0},
                      HostCase{"Usine", 0, "Usine", 3}, HostCase{"energyXT2", 0, "Energy XT", 0},
                      HostCase{"EnergyXT", 0, "(unknown)", 0}, HostCase{"Ardour", 0, "(unknown)", 0},
                      HostCase{"Samplitude with Melodyne", 0, "Samplitude", 0}),
    [](const ::testing::TestParamInfo<HostCase>& info) {
        // Each name is "case", the index and "_", followed by the product with non-alphanumerics
        // turned into '_'. For example, "Cubase SX" at index 1 gives "case1_Cubase_SX". The index
        // keeps repeated products distinct, and the empty product gives "case0_".
        std::string name = "case" + std::to_string(info.index) + "_";
        for (const char* p = info.param.product; *p; ++p)
            name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
        return name;
    });
