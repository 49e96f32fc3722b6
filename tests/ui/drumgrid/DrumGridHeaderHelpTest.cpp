/*
 * Checks the lookup that turns a point in the header into a help id and the area that help belongs
 * to, using hand-made areas and no grid component.
 */
#include "ui/drumgrid/DrumGridHeaderControls.h"
#include "ui/drumgrid/DrumGridHeaderHelp.h"

#include <gtest/gtest.h>

namespace ovra::test
{
using ui::drumgrid::HeaderAreas;
using ui::drumgrid::headerHelpTarget;

TEST(DrumGridHeaderHelp, EachControlNamesItsHelpAndThePairsAndTheSwitchTakeTheirWholeArea)
{
    // Areas not set below stay empty, among them the length readout and the length up button. That
    // is why the length row expects the down button's area alone.
    HeaderAreas a;
    a.close = {860, 5, 20, 20};
    a.modeSwitch = {700, 5, 30, 30};
    a.play = {400, 590, 44, 44};
    a.undo = {16, 72, 30, 30};
    a.segmentDown = {94, 72, 30, 30};
    a.segmentReadout = {128, 72, 46, 30};
    a.segmentUp = {178, 72, 30, 30};
    a.lengthDown = {222, 72, 30, 30};
    a.bankReadout = {16, 128, 46, 30};
    a.tempoReadout = {216, 128, 66, 30};
    struct Case
    {
        juce::Point<int> at;
        bool piano;
        const char* id;
        juce::Rectangle<int> area;
    };
    // The switch spans x 700 to 730 and its help area reaches 58 further on both sides, 642 to
    // 788, so x 650 hits it. The segment points 100 and 140 lie in different parts but share one
    // area, x 94 to 208. The same point at the bank readout changes its id with the piano flag,
    // and a point outside all areas gives an empty id and rectangle.
    const Case cases[] = {
        {{865, 10}, false, "view.close", a.close},
        {{650, 10}, false, "grid.mode-switch", a.modeSwitch.expanded(58, 0)},
        {{420, 600}, true, "grid.play", a.play},
        {{20, 80}, false, "grid.undo", a.undo},
        {{100, 80}, false, "grid.segment", a.segmentDown.getUnion(a.segmentUp)},
        {{140, 80}, false, "grid.segment", a.segmentDown.getUnion(a.segmentUp)},
        {{230, 80}, false, "grid.length", a.lengthDown},
        {{20, 130}, false, "grid.bank", a.bankReadout},
        {{20, 130}, true, "piano.pad", a.bankReadout},
        {{220, 130}, false, "grid.tempo", a.tempoReadout},
        {{500, 300}, false, "", {}},
    };
    for (const auto& c : cases)
    {
        const auto target = headerHelpTarget(a, c.piano, c.at);
        EXPECT_EQ(target.id, juce::String(c.id)) << c.at.toString();
        EXPECT_EQ(target.area, c.area) << c.id;
    }
}
} // namespace ovra::test
