// Quiet blocks after a sound: once a hit has died away, the blocks at rest turn quiet again and
// give the samples and meter readings of an engine that never rests. With results flushed to zero
// (as the audio callback runs) the main pair's output stage comes to rest after the sound: its
// low-mid shelf, which the flush would otherwise keep ringing for ever in the smallest normal
// values, is brought to rest once it has run down. Without the flush the stage may ring on in a
// short cycle of subnormals, and with the polarity inverted a rest is -0.0: there the blocks at
// rest end in more than +0.0, and the quiet blocks play that end on.
#include "engine/AudioEngine.h"
#include "model/Identifiers.h"
#include "model/PadManager.h"
#include "model/PadParameters.h"
#include "support/BlockRecord.h"
#include "support/TestSignals.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace ovra
{
namespace
{
struct RingingScene
{
    const char* name;
    double rate;
    int outputs;
    bool lowMid;
    bool presence;
    bool invert;
    float volume;
    int bitDepth;
    bool flushDenormals; // as the audio callback runs
    bool ringsOn;        // the main pair of an engine that never rests still holds more than zeros at the end
};

void PrintTo(const RingingScene& scene, std::ostream* os)
{
    *os << scene.name;
}

// clang-format off
const RingingScene ringingScenes[] = {
    // name                 rate     out lowMid presence invert vol   bits flush rings
    {"defaults26040",       26040.0, 2,  true,  true,  false, 1.0f, 12,  true,  false},
    {"defaults48000",       48000.0, 2,  true,  true,  false, 1.0f, 12,  true,  false},
    {"invertedQuieter",     26040.0, 2,  true,  true,  true,  0.7f, 12,  true,  false},
    {"inverted44100",       44100.0, 2,  true,  true,  true,  1.0f, 12,  true,  false},
    {"oneChannel",          26040.0, 1,  true,  true,  false, 1.0f, 12,  true,  false},
    {"eightOutputs",        26040.0, 8,  true,  true,  false, 0.5f, 12,  true,  false},
    {"presenceOnly",        26040.0, 2,  false, true,  false, 1.0f, 12,  true,  false},
    {"subnormals",          26040.0, 2,  true,  true,  false, 1.0f, 12,  false, true},
    {"sixteenBits",         26040.0, 2,  true,  true,  false, 1.0f, 16,  true,  false},
};
// clang-format on

constexpr int ringingBlock = 512;
constexpr int ringingFirstHit = 4;
constexpr int ringingSecondHit = 260;
constexpr int ringingBlocks = 420;

struct RingingRun
{
    std::vector<float> record;
    int64_t quietBeforeSecondHit = 0;
    int64_t quietAtEnd = 0;
    bool lastBlockRings = false;
};

// A decaying tone on pad 0, hit twice; blocks of the prepared length, with a shorter one now and
// then. The samples and every meter's readings of each block go to the record.
RingingRun renderRinging(const RingingScene& scene, bool neverRests)
{
    std::optional<juce::ScopedNoDenormals> flushed;
    if (scene.flushDenormals)
        flushed.emplace();
    juce::ValueTree root{ids::projectState};
    PadManager pads{root};
    AudioEngine engine{pads};
    engine.prepareToPlay(scene.rate, ringingBlock);
    engine.applyEngineSetting(ids::engineBitDepth, scene.bitDepth);
    engine.applyEngineSetting(ids::outputLowMidVoicingEnabled, scene.lowMid);
    engine.applyEngineSetting(ids::outputPresenceDipEnabled, scene.presence);
    engine.applyEngineSetting(ids::outputMixPhaseInvertEnabled, scene.invert);
    engine.setMasterOutputGain(scene.volume);
    engine.setSkipsRestingBlocks(!neverRests);

    auto sound = test::makeDecayingTone(4000, 0.7f, 900.0f, 0.07, 0.3);
    EXPECT_TRUE(engine.getSampleCache().insertProcessed("ringing:tone", sound, engine.getEngineRate()).ok);
    pads.padParameters(0).resetSampleInfo("ringing:tone");

    RingingRun run;
    juce::AudioBuffer<float> out(scene.outputs, ringingBlock);
    const juce::MidiBuffer none;
    for (int b = 0; b < ringingBlocks; ++b)
    {
        if (b == ringingFirstHit)
            engine.triggerPad(0, 0.9f);
        if (b == ringingSecondHit)
        {
            run.quietBeforeSecondHit = engine.quietBlocks();
            engine.triggerPad(0, 0.6f);
        }
        const int n = b % 7 == 3 ? 300 : ringingBlock;
        out.setSize(scene.outputs, n, false, false, true);
        engine.renderBlock(out, none);
        test::recordBlock(engine, out, run.record);
    }
    run.quietAtEnd = engine.quietBlocks();
    const float zero = scene.invert ? -0.0f : 0.0f;
    for (int i = 0; i < out.getNumSamples(); ++i)
        run.lastBlockRings = run.lastBlockRings ||
                             std::bit_cast<uint32_t>(out.getSample(0, i)) != std::bit_cast<uint32_t>(zero);
    return run;
}

class QuietBlockAfterSound : public ::testing::TestWithParam<RingingScene>
{
};

TEST_P(QuietBlockAfterSound, TurnsQuietOnceTheHitDiedAwayAndPlaysTheWholePathsSamples)
{
    const RingingScene& scene = GetParam();
    const RingingRun whole = renderRinging(scene, true);
    const RingingRun quiet = renderRinging(scene, false);
    EXPECT_EQ(whole.quietAtEnd, 0);
    EXPECT_EQ(whole.lastBlockRings, scene.ringsOn) << "what the main pair holds once the hits died away";
    // The hit and its sound take about a second and a half at the slowest rate; the blocks after
    // it are quiet, ringing or not.
    const int64_t blocksAfterFirst = ringingSecondHit - ringingFirstHit;
    const auto blocksPerSecond = static_cast<int64_t>(scene.rate / ringingBlock);
    EXPECT_GE(quiet.quietBeforeSecondHit, blocksAfterFirst - 2 * blocksPerSecond)
        << "quiet blocks come back after the sound";
    EXPECT_GE(quiet.quietAtEnd - quiet.quietBeforeSecondHit, ringingBlocks - ringingSecondHit - 2 * blocksPerSecond)
        << "and after a hit that woke a ringing rest";
    ASSERT_EQ(quiet.record.size(), whole.record.size());
    EXPECT_EQ(test::firstDifference(quiet.record, whole.record), whole.record.size())
        << "the same bytes, samples and meters alike";
}

INSTANTIATE_TEST_SUITE_P(Scenes, QuietBlockAfterSound, ::testing::ValuesIn(ringingScenes),
                         [](const auto& info) { return std::string(info.param.name); });
} // namespace
} // namespace ovra
