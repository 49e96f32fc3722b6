/*
 * Exercises filling the 32 pads with the stock kit and taking it off again through the engine. The
 * tests put pads into a chosen state, call load or clear, and compare the returned number of
 * changed pads with the sample ids left behind. Pads and cache keep their state between calls
 * within a test, so each expected count depends on the calls before it.
 */
#include "engine/AudioEngine.h"

#include "dsp/StockKit.h"
#include "model/Identifiers.h"
#include "support/EngineTestRig.h"

#include <gtest/gtest.h>

namespace
{
using StockKitLoading = ovra::test::EngineTestRig;
} // namespace

TEST_F(StockKitLoading, EmptyPadsReceiveTheKitAndClearingTakesItOff)
{
    EXPECT_EQ(engine.loadStockSamples(), 32);
    const auto& first = ovra::stockKitTable()[0];
    EXPECT_EQ(pads.padParameters(0).getSampleId(), ovra::stockSampleId(first.fileName));
    EXPECT_EQ(pads.padParameters(0).getPadName(), juce::String(first.displayName));
    EXPECT_NE(engine.getSampleCache().find(ovra::stockSampleId(first.fileName).toRawUTF8()).buffer, nullptr);

    EXPECT_EQ(engine.loadStockSamples(), 0) << "pads that hold their sound are left alone";
    EXPECT_EQ(engine.clearStockSamples(), 32);
    EXPECT_TRUE(pads.padParameters(5).getSampleId().isEmpty());
    EXPECT_EQ(engine.loadStockSamples(), 32) << "the sounds stay cached and are given again";
}

TEST_F(StockKitLoading, UserSamplesInstrumentsAndMachineModesAreRespected)
{
    pads.padParameters(3).resetSampleInfo("/music/mine.wav");
    pads.padParameters(4).getTree().appendChild(juce::ValueTree(ovra::ids::padInstrument), nullptr);
    // This prefix differs from a stock id only in case, so the pad counts as the user's. With pads
    // 3 and 4 that leaves 32 - 3 = 29 pads to fill.
    pads.padParameters(6).resetSampleInfo("Stock:Capital.wav");

    engine.setMachineMode(1);
    EXPECT_EQ(engine.loadStockSamples(), 0);
    EXPECT_TRUE(pads.padParameters(0).getSampleId().isEmpty());

    engine.setMachineMode(0);
    EXPECT_EQ(engine.loadStockSamples(), 29);
    EXPECT_EQ(pads.padParameters(3).getSampleId(), "/music/mine.wav");
    EXPECT_TRUE(pads.padParameters(4).getSampleId().isEmpty());
    EXPECT_EQ(engine.clearStockSamples(), 29) << "a capitalised prefix is not a stock id";
    EXPECT_EQ(pads.padParameters(6).getSampleId(), "Stock:Capital.wav");
}

TEST_F(StockKitLoading, APadNamingItsStockSoundGetsItLoadedAgain)
{
    const juce::String id = ovra::stockSampleId(ovra::stockKitTable()[2].fileName);
    // With the other 31 pads occupied, a count of 1 can only come from pad 2.
    for (int pad = 0; pad < 32; ++pad)
        if (pad != 2)
            pads.padParameters(pad).resetSampleInfo("/elsewhere.wav");
    pads.padParameters(2).resetSampleInfo(id);
    EXPECT_EQ(engine.loadStockSamples(), 1);
    EXPECT_NE(engine.getSampleCache().getBuffer(id), nullptr);
    EXPECT_EQ(engine.loadStockSamples(), 0) << "cached now: left alone";
}
