#pragma once
// One instance of the built plug-in, loaded and entered for each test.

#include <gtest/gtest.h>

#include "host/TestHost.h"

class LoadedEffectTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(library.Loaded()) << library.Error();
        effect = library.Instantiate(host);
        ASSERT_TRUE(effect);
    }

    vornix::testhost::PluginLibrary library{vornix::testhost::PluginPath()};
    vornix::testhost::Host host;
    vornix::testhost::Effect effect;
};
