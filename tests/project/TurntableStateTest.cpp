/*
 * Pins what ensureTurntableState does to a project root. Without a turntable child it adds one
 * holding the default values, and with a partly filled one it adds what is missing and keeps what
 * is stored. Running it again on a complete deck changes nothing.
 */
#include "project/TurntableState.h"
#include "model/Identifiers.h"
#include "support/TreeChangeCounter.h"

#include <gtest/gtest.h>

namespace ids = ovra::ids;

TEST(TurntableState, NewProjectGetsEveryDeckAndMixerValue)
{
    juce::ValueTree root(ids::projectState);
    ovra::project::ensureTurntableState(root);
    const auto turntable = root.getChildWithName(ids::turntable);
    ASSERT_TRUE(turntable.isValid());

    const struct
    {
        juce::Identifier property;
        juce::var value;
    } cases[] = {
        {ids::turntableSelectedPad, 0},
        {ids::turntableEngaged, false},
        {ids::crossfaderPosition, 0.5},
        {ids::crossfaderCurve, 1.0},
        {ids::crossfaderHamster, true},
        {ids::turntableUpfaderCh1, 1.0},
        {ids::turntableUpfaderCh2, 1.0},
        {ids::eqCh0Hi, 0.5},
        {ids::eqCh0Mid, 0.5},
        {ids::eqCh0Low, 0.5},
        {ids::eqCh1Hi, 0.5},
        {ids::eqCh1Mid, 0.5},
        {ids::eqCh1Low, 0.5},
    };
    // Together with the presence check on each row, the count proves that no property outside this
    // table was added.
    EXPECT_EQ(turntable.getNumProperties(), static_cast<int>(std::size(cases)));
    for (const auto& c : cases)
    {
        ASSERT_TRUE(turntable.hasProperty(c.property)) << c.property.toString();
        // The type must match too: an integer 1 where 1.0 is expected would fail, although the two
        // compare equal as numbers.
        EXPECT_TRUE(turntable.getProperty(c.property).equalsWithSameType(c.value)) << c.property.toString();
    }
    EXPECT_FALSE(turntable.hasProperty(ids::turntablePitchWide));
}

TEST(TurntableState, EnsureCompletesAStoredDeckWithoutOverwriting)
{
    juce::ValueTree root(ids::projectState);
    juce::ValueTree turntable(ids::turntable);
    // 0.1 differs from the default of 0.5, so an overwrite would show.
    turntable.setProperty(ids::crossfaderPosition, 0.1, nullptr)
        .setProperty(ids::turntablePitchWide, true, nullptr);
    root.appendChild(turntable, nullptr);

    ovra::project::ensureTurntableState(root);
    // Still one child, so the stored deck was completed and no second one was appended.
    // `turntable` shares its data with that child, so it shows the added values.
    EXPECT_EQ(root.getNumChildren(), 1);
    EXPECT_EQ(static_cast<double>(turntable.getProperty(ids::crossfaderPosition)), 0.1);
    EXPECT_TRUE(static_cast<bool>(turntable.getProperty(ids::turntablePitchWide)));
    EXPECT_TRUE(turntable.hasProperty(ids::eqCh1Low));

    // Attached after the first call, so that only changes made by the second are counted.
    TreeChangeCounter counter(root);
    ovra::project::ensureTurntableState(root);
    EXPECT_EQ(counter.changes(), 0);
}
