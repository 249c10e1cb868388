// The site fuzzer's properties over its seeds, the inputs it once broke something with and the
// sources of the sample project, in the ordinary test build.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/fuzz/SiteProperties.h"
#include "tests/support/TempFolder.h"

namespace {

namespace fs = std::filesystem;

TEST(SiteFuzzReplay, EverySeedKeepsTheSitesProperties) {
    std::size_t cases = 0;
    for (const fs::path& folder :
         {fs::path(QM_FUZZ_DIR) / "corpus", fs::path(QM_FUZZ_DIR) / "site-regressions",
          fs::path(QM_EXAMPLES_DIR)}) {
        if (!fs::is_directory(folder)) {
            continue;
        }
        for (const auto& e : fs::recursive_directory_iterator(folder)) {
            if (e.is_regular_file()) {
                ++cases;
                EXPECT_EQ(qm::fuzz::CheckSiteProperties(qm::test::TempFolder::Read(e.path())), "")
                    << e.path();
            }
        }
    }
    EXPECT_GT(cases, 0u);
}

}  // namespace
