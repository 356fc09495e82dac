// Puts a test program's tests on the narrow row stores when
// OSTREL2_TEST_ROW_STORES is "narrow", so that the paths a processor without
// AVX2 is given are tested on one that has it. Any other value fails the run.
#include "framework/raster/TestSeams_p.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string_view>

namespace {

class RowStoreSwitch : public testing::Environment {
public:
    void SetUp() override
    {
        const char* asked = std::getenv("OSTREL2_TEST_ROW_STORES");
        if (!asked)
            return;
        ASSERT_EQ(std::string_view(asked), "narrow") << "OSTREL2_TEST_ROW_STORES takes only \"narrow\"";
        ASSERT_TRUE(UseRowStoresForTesting(RowStoreWidth::Narrow));
    }
};

[[maybe_unused]] testing::Environment* const kSwitch = testing::AddGlobalTestEnvironment(new RowStoreSwitch);

}  // namespace
