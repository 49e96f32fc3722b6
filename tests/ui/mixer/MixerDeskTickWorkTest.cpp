#include "ui/mixer/MixerDeskComponent.h"

#include "model/MasterStrip.h"
#include "support/ComponentSnapshot.h"
#include "ui/mixer/DeskRig.h"

#include <gtest/gtest.h>

using ovra::test::DeskRig;
using ovra::ui::MixerStripRef;

// While the transport runs, a tick of the desk reads the meters and what changes without the
// model telling (the master's values, the run lamp); it does not look up the master's effect
// chain again.
TEST(MixerDeskTickWork, APlayingTickReadsTheMetersAndTheMastersValuesAndNoEffectChain)
{
    DeskRig rig;
    rig.sound(0, 3);
    int chainLookups = 0;
    bool playing = true;
    auto services = rig.makeServices();
    const auto chainTree = services.chainTree;
    services.chainTree = [&chainLookups, chainTree](ovra::EffectChainTarget target, int index)
    {
        ++chainLookups;
        return chainTree(target, index);
    };
    services.isPlaying = [&playing] { return playing; };
    rig.showOnScreen(services);
    ASSERT_TRUE(rig.desk->showsOnScreen());
    auto& master = rig.desk->masterStrip();
    ASSERT_TRUE(master.displayState().running);

    const int lookups = chainLookups;
    const int reads = rig.reads;
    constexpr int ticks = 30;
    for (int i = 0; i < ticks; ++i)
        rig.desk->tickNow();
    EXPECT_EQ(chainLookups, lookups) << "no effect chain is looked up by a tick";
    EXPECT_GE(rig.reads - reads, ticks * 2) << "every tick reads the master's meter and the pads'";

    // What moves without telling still shows at the next tick.
    auto& strip = rig.processor().getMasterStrip();
    const auto before = master.displayState();
    strip.setParam(ovra::StripField::fader, before.faderGain > 0.5f ? 0.25f : 0.75f);
    playing = false;
    rig.desk->tickNow();
    const auto after = master.displayState();
    EXPECT_FLOAT_EQ(after.faderGain,
                    rig.model->stripValues({MixerStripRef::Master, -1})[ovra::StripField::fader]);
    EXPECT_NE(after.faderGain, before.faderGain);
    EXPECT_FALSE(after.running) << "the run lamp follows the transport";
    EXPECT_EQ(after.fxSummary, before.fxSummary);
    EXPECT_EQ(after.displayName, before.displayName);
    rig.desk->removeFromDesktop();
}
