/*
 * Performs and undoes FilterBypassCommand through the project history, checking the flag in the
 * pad tree and how often the callback runs.
 */
#include "model/FilterBypassCommand.h"

#include "support/ProjectModel.h"

#include <gtest/gtest.h>

using ovra::FilterBypassCommand;
using ovra::FilterBypassKind;
namespace ids = ovra::ids;

TEST(FilterBypassCommand, EachKindTogglesItsFlagAndUndoRestoresIt)
{
    const struct
    {
        FilterBypassKind kind;
        const juce::Identifier& property;
    } cases[] = {
        {FilterBypassKind::ssm2044, ids::ssm2044Bypass},
        {FilterBypassKind::chebyshev, ids::chebyshevBypass},
        {FilterBypassKind::multiFilter, ids::multiFilterBypass},
    };
    for (const auto& c : cases)
    {
        // A new model and count for each row, so the expected 2 is exactly one perform plus one
        // undo.
        ProjectModel model;
        int changes = 0;
        auto pad = model.padTree(30);
        model.history.perform(
            new FilterBypassCommand([&changes] { ++changes; }, &model.pads, 30, c.kind, true, false), 30,
            "Bypass");
        // The fallback is true, so a missing property would fail here: the command must really
        // have stored false.
        EXPECT_FALSE(static_cast<bool>(pad.getProperty(c.property, true))) << c.property.toString();
        model.history.undo();
        EXPECT_TRUE(static_cast<bool>(pad.getProperty(c.property))) << c.property.toString();
        EXPECT_EQ(changes, 2);
    }
}

// Kind 3 matches no filter and pad 32 is past the last pad. Both commands still count as
// performed; two performs and one undo give 3 callbacks.
TEST(FilterBypassCommand, UnknownKindOrPadWritesNothingButRunsOnChanged)
{
    ProjectModel model;
    int changes = 0;
    const auto before = model.root.createCopy();
    for (const auto& command : {std::make_pair(30u, static_cast<FilterBypassKind>(3)),
                                std::make_pair(32u, FilterBypassKind::ssm2044)})
        ASSERT_TRUE(model.history.perform(new FilterBypassCommand([&changes] { ++changes; }, &model.pads,
                                                                  command.first, command.second, true, false),
                                          -1, "Bypass"));
    model.history.undo();
    EXPECT_EQ(changes, 3);
    EXPECT_TRUE(model.root.isEquivalentTo(before));
}
