// Every test executable starts here. Before any test runs, the user's data folder (XDG_DATA_HOME)
// moves to a temporary folder for this process and the `ironwing` runs it starts, so an engine built
// without a settings file, or a run without --settings, cannot touch the user's real stored settings.
// The test helper gives each engine a settings file of its own besides.
#include <gtest/gtest.h>

#include <cstdlib>

#include "support/test_engine.h"

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    const iwtest::TempDir data_home;
    setenv("XDG_DATA_HOME", data_home.path().c_str(), 1);
    return RUN_ALL_TESTS();
}
