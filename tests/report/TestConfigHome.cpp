// Every report test process keeps its per-user settings in a folder of its own, so the tests
// never read or change the settings of the person running them. QSettings takes the folder
// from XDG_CONFIG_HOME (and the folders it falls back on from XDG_CONFIG_DIRS) once, at its
// first use, so both are set before any test runs.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <memory>

#include "tests/support/TempFolder.h"

namespace {

class ConfigHome : public ::testing::Environment {
  public:
    void SetUp() override {
        folder_ = std::make_unique<qm::test::TempFolder>();
        ::setenv("XDG_CONFIG_HOME", folder_->Path().c_str(), 1);
        // The system's configuration folders are the test's own too.
        ::setenv("XDG_CONFIG_DIRS", folder_->At("system").c_str(), 1);
    }
    void TearDown() override { folder_.reset(); }

  private:
    std::unique_ptr<qm::test::TempFolder> folder_;
};

[[maybe_unused]] ::testing::Environment* const kConfigHome =
    ::testing::AddGlobalTestEnvironment(new ConfigHome);

}  // namespace
