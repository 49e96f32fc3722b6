#include "engine/AudioEngine.h"
#include "model/Identifiers.h"

#include "support/EngineTestRig.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using ovra::test::EngineTestRig;
namespace ids = ovra::ids;

// Long constant sounds on all 32 pads, so that 32 voices sound through every rebuild.
struct PadBankRetirement : EngineTestRig
{
    PadBankRetirement()
    {
        giveConstantSounds(ovra::numPads, 0.25f, 4 * 26040, "bank-test:");
    }

    void soundEveryPad()
    {
        for (int pad = 0; pad < ovra::numPads; ++pad)
            engine.triggerPad(pad, 1.0f);
        render(16);
    }
};
} // namespace

TEST_F(PadBankRetirement, RebuiltBanksGoToTheEnginesHousekeeping)
{
    housekeepLater();
    pads.rebuild();
    EXPECT_EQ(housekeepLater(), ovra::numBanks) << "the four replaced bank records";
    EXPECT_EQ(housekeepLater(), 0);
}

TEST_F(PadBankRetirement, ABankAVoiceStillReadsIsKeptUntilTheVoiceEnds)
{
    housekeepLater();
    engine.triggerPad(9, 1.0f); // bank 1
    render(16);
    ASSERT_EQ(engine.countActiveVoices(), 1);

    pads.rebuild();
    render(16);
    EXPECT_EQ(housekeepLater(), ovra::numBanks - 1) << "bank 1's record is read by the voice";
    EXPECT_EQ(engine.countActiveVoices(), 1) << "the voice plays on";

    engine.cutPad(9);
    render(512); // the cut fades the voice out over its click gate
    EXPECT_EQ(engine.countActiveVoices(), 0);
    EXPECT_EQ(housekeepLater(), 1);
}

TEST_F(PadBankRetirement, ACutThatFindsTheRingFullIsStillApplied)
{
    soundEveryPad();
    ASSERT_EQ(engine.countActiveVoices(), ovra::numPads);
    for (int i = 0; i < ovra::PadCommandRing::capacity - 1; ++i)
        engine.updatePlayingRegion(20, 0.0f, 1.0f, 0.0f);
    ASSERT_EQ(engine.getPadCommands().waiting(), ovra::PadCommandRing::capacity - 1);

    for (int pad = 0; pad < 8; ++pad)
        engine.cutPad(pad); // the ring is full: each becomes a pending cut
    render(512);        // the cuts fade the voices out over their click gates
    EXPECT_EQ(engine.countActiveVoices(), ovra::numPads - 8);
    for (int slot = 0; slot < ovra::PadRenderer::numVoices; ++slot)
    {
        if (engine.getRenderer().voice(slot).isActive())
        {
            EXPECT_GE(engine.getRenderer().voice(slot).getPad(), 8);
        }
    }
}

// Loads, bank clears and multi-mode changes while 32 voices sound, with housekeeping that
// would free anything no longer guarded: no voice reads freed memory (AddressSanitizer
// checks the reads), and the voices play on as they would without the rebuilds.
TEST_F(PadBankRetirement, ThousandRebuildsWhileThirtyTwoVoicesSound)
{
    soundEveryPad();
    ASSERT_EQ(engine.countActiveVoices(), ovra::numPads);

    for (int i = 0; i < 1000; ++i)
    {
        switch (i % 3)
        {
            case 0:
                pads.rebuild();
                break;
            case 1:
                pads.rebuildBanks({i % ovra::numBanks});
                break;
            default:
            {
                auto bank = pads.getPadsTree().getChild(1);
                auto multi = bank.getOrCreateChildWithName(ids::multiMode, nullptr);
                multi.setProperty(ids::multiActiveMode, (i / 3) % 2, nullptr);
                pads.rebuildBanks({1});
                break;
            }
        }
        if (i % 97 == 0)
            engine.triggerPad(i % ovra::numPads, 1.0f); // a voice restarts on the new records
        render(16);
        if (i % 10 == 0)
            housekeepLater();
        ASSERT_TRUE(isFinite(out)) << i;
    }
    EXPECT_EQ(engine.countActiveVoices(), ovra::numPads);

    engine.stopAllVoices();
    render(16);
    housekeepLater();
    EXPECT_EQ(housekeepLater(), 0);
}
