#include "support/ComponentSnapshot.h"
#include "support/ImageBytes.h"
#include "ui/editor/PluginEditor.h"
#include "ui/face/FaceRig.h"
#include "ui/kit/LayerPixels.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace
{
using ovra::test::ComponentSnapshot;

// Every layer of the machine made again through a drag of the window's corner draws on the
// pixels of its earlier sizes, set to a marker first: the window shows what a window opened at
// the final size shows, byte for byte, at 1x, 1.25x, 1.5x and 2x, growing and shrinking.
TEST(StaticLayerEditorReuse, AWindowDraggedToASizeShowsWhatOneOpenedAtThatSizeShows)
{
    ovra::test::FaceRig rig;
    const juce::Point<int> steps[][3] = {{{1210, 905}, {1203, 902}, {1200, 900}},
                                         {{1003, 763}, {1001, 765}, {1000, 760}}};
    const float scales[] = {1.0f, 1.25f, 1.5f, 2.0f};
    // What a window opened at each final size shows, one window at a time.
    std::vector<juce::Image> opened;
    for (const float scale : scales)
        for (const auto& drag : steps)
        {
            ovra::ui::PluginEditor editor(rig.processor());
            editor.setSize(drag[2].x, drag[2].y);
            opened.push_back(ComponentSnapshot::render(editor, scale));
        }
    const ovra::ui::LayerPixels::ScopedStaleMarker marker(0xA7);
    ovra::ui::PluginEditor dragged(rig.processor());
    auto expected = opened.begin();
    for (const float scale : scales)
        for (const auto& drag : steps)
        {
            SCOPED_TRACE(juce::String(drag[2].x) + "x" + juce::String(drag[2].y) + " at " + juce::String(scale));
            juce::Image shown;
            long long lastStepAllocations = 0;
            for (const auto& step : drag)
            {
                const auto allocations = ovra::ui::LayerPixels::allocations();
                dragged.setSize(step.x, step.y);
                shown = ComponentSnapshot::render(dragged, scale);
                lastStepAllocations = ovra::ui::LayerPixels::allocations() - allocations;
            }
            EXPECT_EQ(lastStepAllocations, 0) << "a smaller window's layers fit the pixels they had";
            ASSERT_EQ(shown.getBounds(), expected->getBounds());
            EXPECT_EQ(ovra::test::imageRowsDiffering(shown, *expected), 0);
            ++expected;
        }
}
} // namespace
