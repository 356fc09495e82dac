// Each table of row stores puts exactly the pixels of a plain loop, at every
// length and at every start within a vector, and nothing outside the row;
// drawing uses the table chosen for this processor, or the one the run asks
// for.
#include "framework/raster/TestSeams_p.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Rows start anywhere in a 64-byte line and run past two lines of 16 pixels
// and a tail, so that every path of a store is taken.
constexpr int kLongest = 70;
constexpr int kStarts = 16;
constexpr std::uint32_t kUntouched = 0xDEADBEEFu;

struct Width {
    const char* name;
    RowStoreWidth width;
};

class RowStoresTest : public testing::TestWithParam<Width> {
protected:
    void SetUp() override
    {
        stores = RowStoresForTesting(GetParam().width);
        if (!stores)
            GTEST_SKIP() << "this processor has no " << GetParam().name << " stores";
    }

    // Memory aligned to a cache line, with room around every row tried.
    static std::uint32_t* Line(std::vector<std::uint32_t>& memory)
    {
        memory.assign(kStarts + kLongest + 2 * 16 + 16, kUntouched);
        auto address = reinterpret_cast<std::uintptr_t>(memory.data() + 16);
        return reinterpret_cast<std::uint32_t*>((address + 63) & ~std::uintptr_t(63));
    }

    const RowStores* stores = nullptr;
};

std::uint32_t Source(int i)
{
    return 0xFF000000u | std::uint32_t(i * 2654435761u >> 8);
}

TEST_P(RowStoresTest, FillPutsThePixelOnTheRowAlone)
{
    std::vector<std::uint32_t> memory;
    for (int start = 0; start < kStarts; ++start)
        for (int n = 0; n <= kLongest; ++n) {
            std::uint32_t* line = Line(memory);
            stores->fill(line + start, n, 0xFF123456u);
            for (int i = -1; i <= kStarts + kLongest; ++i)
                ASSERT_EQ(line[i], i >= start && i < start + n ? 0xFF123456u : kUntouched)
                    << "start " << start << ", " << n << " pixels, pixel " << i;
        }
}

TEST_P(RowStoresTest, CopyPutsTheSourcePixelsOnTheRowAlone)
{
    std::vector<std::uint32_t> memory;
    std::vector<std::uint32_t> source(kStarts + kLongest);
    for (int i = 0; i < int(source.size()); ++i)
        source[std::size_t(i)] = Source(i);
    for (int start = 0; start < kStarts; ++start)
        for (int from = 0; from < 4; ++from)
            for (int n = 0; n <= kLongest; ++n) {
                std::uint32_t* line = Line(memory);
                stores->copy(line + start, source.data() + from, n);
                for (int i = -1; i <= kStarts + kLongest; ++i)
                    ASSERT_EQ(line[i], i >= start && i < start + n ? Source(from + i - start) : kUntouched)
                        << "start " << start << ", from " << from << ", " << n << " pixels, pixel " << i;
            }
}

TEST_P(RowStoresTest, RepeatPutsThePatternsEightOverAndOver)
{
    std::uint32_t pattern[16];
    for (int i = 0; i < 16; ++i)
        pattern[i] = Source(i % 8);
    std::vector<std::uint32_t> memory;
    for (int start = 0; start < kStarts; ++start)
        for (int n = 0; n <= kLongest; ++n) {
            std::uint32_t* line = Line(memory);
            stores->repeat(line + start, n, pattern);
            for (int i = -1; i <= kStarts + kLongest; ++i)
                ASSERT_EQ(line[i], i >= start && i < start + n ? Source((i - start) % 8) : kUntouched)
                    << "start " << start << ", " << n << " pixels, pixel " << i;
        }
}

INSTANTIATE_TEST_SUITE_P(Widths, RowStoresTest,
                         testing::Values(Width{"narrow", RowStoreWidth::Narrow}, Width{"wide", RowStoreWidth::Wide}),
                         [](const testing::TestParamInfo<Width>& info) { return std::string(info.param.name); });

// The wide stores wherever the processor has them, unless the run asks for
// the narrow ones (as the second run of these tests does).
TEST(RowStoresInUse, AreTheProcessorsOrThoseTheRunAsksFor)
{
    const char* asked = std::getenv("OSTREL2_TEST_ROW_STORES");
    const RowStores* wide = RowStoresForTesting(RowStoreWidth::Wide);
    const RowStores* expected = asked || !wide ? RowStoresForTesting(RowStoreWidth::Narrow) : wide;
    EXPECT_EQ(&RowStoresInUse(), expected);
}

}  // namespace
