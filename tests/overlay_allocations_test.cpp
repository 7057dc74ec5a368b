// The overlay redraws on every keystroke. Once its labels are in the text
// cache, a redraw must not allocate at all: this test binary counts every
// operator new.

#include "bench/allocation_counting.h"
#include "render/overlay.h"
#include "support/qt_test_application.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(OverlayAllocations, RedrawWithCachedLabelsAllocatesNothing)
{
    EnsureQtApplication();
    Picture background(500, 500);
    background.fill(0x000000);
    Picture picture(500, 500);
    RasterSurface display(picture);
    SetUpOverlayFont(display, 0x000000);
    std::vector<GradientRect> records;
    for (std::int32_t slot = 0; slot < 51; ++slot)
        records.push_back({slot * 9 - 20, slot * 7, slot * 9 + 100, slot * 7 + 80, static_cast<std::uint8_t>(slot % 7),
                           static_cast<TColor>(slot * 0x050301), static_cast<TColor>(0xFFFFFF - slot)});

    // The first redraw renders the 51 labels into the cache.
    RedrawOverlay(display, background, records, 0x000000);
    const Picture first = picture;
    for (int redraw = 0; redraw < 3; ++redraw) {
        // Moved and resized records keep their labels' texts.
        for (GradientRect& record : records)
            record.Right += 1;
        const std::uint64_t before = AllocationCount.load();
        RedrawOverlay(display, background, records, 0x000000);
        EXPECT_EQ(AllocationCount.load() - before, 0u) << "redraw " << redraw;
    }
    EXPECT_NE(picture, first) << "the redraws drew the moved outlines";
}

}  // namespace
