/*
 * Checks the command that writes a pad's Chebyshev preset and brightness together as one step in
 * the history. Its callback runs after perform, undo and redo alike, even when the target does not
 * exist.
 */
#include "model/ChebyshevSeedCommand.h"

#include "support/ProjectModel.h"

#include <gtest/gtest.h>

#include <limits>

using ovra::ChebyshevSeedCommand;
namespace ids = ovra::ids;

TEST(ChebyshevSeedCommand, WritesThePairAsOneStepPresetUnclampedBrightnessClamped)
{
    // The preset is stored as given, even 9 or 0. Brightness is held to 0.5 to 1.6, so 2.0 becomes
    // 1.6 and 0.1 becomes 0.5, and a value that is not a number becomes 1.0. The expected values
    // are widened from float because the comparison is exact.
    const struct
    {
        int preset;
        float brightness;
        double storedBrightness;
    } cases[] = {
        {9, 2.0f, static_cast<double>(1.6f)},
        {0, 0.1f, 0.5},
        {3, std::numeric_limits<float>::quiet_NaN(), 1.0},
        {2, 0.8f, static_cast<double>(0.8f)},
    };
    for (const auto& c : cases)
    {
        ProjectModel model;
        int changes = 0;
        auto pad = model.padTree(6);
        const auto before = pad.createCopy();
        model.history.perform(new ChebyshevSeedCommand([&changes] { ++changes; }, &model.pads,
                                                       ovra::PadParamTarget::forPad(6), {1, 1.6f},
                                                       {c.preset, c.brightness}),
                              6, "Chebyshev");
        EXPECT_EQ(static_cast<int>(pad.getProperty(ids::chebyshevPreset)), c.preset);
        EXPECT_EQ(static_cast<double>(pad.getProperty(ids::chebyshevBrightness)), c.storedBrightness)
            << c.preset;

        model.history.undo();
        EXPECT_TRUE(pad.isEquivalentTo(before));
        model.history.redo();
        EXPECT_EQ(static_cast<int>(pad.getProperty(ids::chebyshevPreset)), c.preset);
        // One call each for perform, undo and redo.
        EXPECT_EQ(changes, 3);
    }
}

TEST(ChebyshevSeedCommand, AnUnresolvedTargetWritesNothingButRunsOnChanged)
{
    ProjectModel model;
    int changes = 0;
    const auto before = model.root.createCopy();
    // No multi mode was set up in bank 2, so the target leads nowhere. The command must still
    // report success.
    ASSERT_TRUE(model.history.perform(new ChebyshevSeedCommand([&changes] { ++changes; }, &model.pads,
                                                               ovra::PadParamTarget::forMultiEntry(2, 0),
                                                               {1, 1.0f}, {4, 1.2f}),
                                      -1, "Chebyshev"));
    model.history.undo();
    EXPECT_EQ(changes, 2);
    EXPECT_TRUE(model.root.isEquivalentTo(before));
}
