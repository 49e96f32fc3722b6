#include "SongViewRig.h"

#include "ui/help/HelpLookup.h"

#include <gtest/gtest.h>

namespace
{
using ovra::test::TimelineRig;
using ovra::test::TrackerRig;
using ovra::test::UiDriver;

// Every help id a song view names for a point of its area is one the help catalogue knows.
template <typename Rig>
void expectCataloguedHelp(Rig& rig, int& named)
{
    UiDriver driver(rig.window);
    rig.view.showView();
    for (int y = 0; y < rig.view.getHeight(); y += 5)
        for (int x = 0; x < rig.view.getWidth(); x += 5)
            if (const auto id = rig.view.helpTargetAt({x, y}).id; id.isNotEmpty())
            {
                ++named;
                EXPECT_TRUE(ovra::ui::help::hasHelpForTarget(id)) << id;
            }
}
} // namespace

TEST(SongViewHelp, EveryHelpIdOfBothViewsIsCatalogued)
{
    int named = 0;
    TimelineRig timeline;
    timeline.fill({0, 1});
    timeline.addStep(0);
    timeline.addStep(1);
    expectCataloguedHelp(timeline, named);
    TrackerRig tracker;
    tracker.fill({0});
    tracker.addStep(0);
    expectCataloguedHelp(tracker, named);
    EXPECT_GT(named, 1000);
}
