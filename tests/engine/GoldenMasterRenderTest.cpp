// Golden renders of the engine's fixed per-block stages: the output stage with each of its
// switches, the voicing filters on the main pair and on extra output pairs, group routing
// (shared groups, stereo and mono routes, routed groups in and out of the main pair, pairs
// that fall silent and come back), a one-channel device and a hot master that drives the
// output stage into its slew limit and its knees. The hashes were recorded from the render
// as it sounded before its speed work; any change to a single output bit fails here.
#include "engine/AudioEngine.h"
#include "model/Identifiers.h"
#include "support/AudioHash.h"
#include "support/SixteenthsRender.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace ovra
{
namespace
{
enum class Routing
{
    main,     // every pad in its own group, all on the main pair
    outputs,  // four shared groups: main, a stereo pair, a mono output, a last pair
    separate, // the same, routed groups kept out of the main pair
};

struct MasterScene
{
    const char* name;
    double rate;
    int outputs;
    Routing routing;
    bool saturation;
    bool slew;
    bool lowMid;
    bool presence;
    bool invert;
    bool stageOn;
    int bitDepth;
    float masterInputDb; // master strip input gain: drives the output stage hot
    float masterVolume;
    double seconds;
    uint64_t expected;
};

void PrintTo(const MasterScene& scene, std::ostream* os)
{
    *os << scene.name;
}

// clang-format off
const MasterScene masterScenes[] = {
    // name                 rate     out routing            sat    slew   lowMid presence inv   stage  bits  hotDb  vol   secs hash
    {"defaults26040",       26040.0, 2, Routing::main,     true,  true,  true,  true,  false, true,  12,   0.0f, 1.0f, 2.0, 0xdef641eca0496632ull},
    {"saturationOff",       44100.0, 2, Routing::main,     false, true,  true,  true,  false, true,  12,  12.0f, 1.0f, 2.0, 0x96c954c387e93373ull},
    {"slewOff",             44100.0, 2, Routing::main,     true,  false, true,  true,  false, true,  12,  12.0f, 1.0f, 2.0, 0x371a329d09136d3ull},
    {"lowMidOff",           48000.0, 2, Routing::main,     true,  true,  false, true,  false, true,  12,   0.0f, 1.0f, 2.0, 0xcfb1bd07a559513ull},
    {"presenceOff",         26040.0, 2, Routing::main,     true,  true,  true,  false, false, true,  12,   0.0f, 1.0f, 2.0, 0xe6a52d4756139edull},
    {"voicingOff",          44100.0, 2, Routing::main,     true,  true,  false, false, false, true,  12,   0.0f, 1.0f, 2.0, 0x6f9f68076409763eull},
    {"shaperOff",           44100.0, 2, Routing::main,     false, false, true,  true,  false, true,  12,   0.0f, 1.0f, 2.0, 0xb20bc29101f4449eull},
    {"everythingOff",       26040.0, 2, Routing::main,     false, false, false, false, false, true,  12,   0.0f, 1.0f, 2.0, 0x778bba8425e5d1a5ull},
    {"inverted",            44100.0, 2, Routing::main,     true,  true,  true,  true,  true,  true,  12,   0.0f, 0.7f, 2.0, 0x604ccea26bb040a7ull},
    {"stageDisabled",       44100.0, 2, Routing::main,     true,  true,  true,  true,  false, false, 12,   0.0f, 1.0f, 2.0, 0x20fd4fecc856968eull},
    {"sixteenBits",         48000.0, 2, Routing::main,     true,  true,  true,  true,  false, true,  16,   0.0f, 1.0f, 2.0, 0xf957469dbd953a4dull},
    {"hot26040",            26040.0, 2, Routing::main,     true,  true,  true,  true,  false, true,  12,  24.0f, 1.0f, 2.0, 0x8f56f424c525925bull},
    {"hot48000",            48000.0, 2, Routing::main,     true,  true,  true,  true,  false, true,  12,  18.0f, 0.5f, 2.0, 0x30948fd2dc73ac10ull},
    {"oneChannel",          44100.0, 1, Routing::main,     true,  true,  true,  true,  false, true,  12,  12.0f, 1.0f, 2.0, 0xfe48cc2d8139ed67ull},
    {"outputs26040",        26040.0, 8, Routing::outputs,  true,  true,  true,  true,  false, true,  12,   6.0f, 1.0f, 3.0, 0x2d7958802645cf4dull},
    {"outputs44100",        44100.0, 8, Routing::outputs,  true,  true,  true,  true,  true,  true,  12,   0.0f, 1.0f, 3.0, 0x2832cbf1d7222a5aull},
    {"outputsSeparate",     48000.0, 8, Routing::separate, true,  true,  true,  true,  false, true,  12,   0.0f, 1.0f, 3.0, 0xf33c46504efd7e30ull},
    {"outputsVoicingOff",   44100.0, 8, Routing::separate, true,  false, false, true,  false, true,  12,   0.0f, 1.0f, 3.0, 0xa61522d25d07d57full},
    {"outputsOddCount",     44100.0, 7, Routing::outputs,  true,  true,  true,  true,  false, true,  12,   0.0f, 1.0f, 3.0, 0x35a828b64a9e7dc5ull},
};
// clang-format on

using test::hashChannels;

void applyScene(const MasterScene& scene, PadManager& pads, AudioEngine& engine)
{
    engine.applyEngineSetting(ids::outputStageEnabled, scene.stageOn);
    engine.applyEngineSetting(ids::outputSaturationEnabled, scene.saturation);
    engine.applyEngineSetting(ids::outputSlewEnabled, scene.slew);
    engine.applyEngineSetting(ids::outputLowMidVoicingEnabled, scene.lowMid);
    engine.applyEngineSetting(ids::outputPresenceDipEnabled, scene.presence);
    engine.applyEngineSetting(ids::outputMixPhaseInvertEnabled, scene.invert);
    engine.applyEngineSetting(ids::engineBitDepth, scene.bitDepth);
    auto master = ChannelStrip::neutralValues;
    master[ChannelStrip::inputGainDb] = scene.masterInputDb;
    engine.getMasterStage().setMasterValues(master);
    engine.setMasterOutputGain(scene.masterVolume);

    if (scene.routing == Routing::main)
        return;
    // Pads 0..3 share group 1 (main pair), 4..7 group 2 (outputs 2 and 3), 8..11 group 3
    // (output 4 alone), 12..15 group 4 (outputs 6 and 7, or one channel past the end).
    for (int pad = 0; pad < 16; ++pad)
        pads.padParameters(pad).setMixGroup(1 + pad / 4);
    std::array<std::pair<int, int>, 33> assignments;
    assignments.fill({0, 2});
    assignments[2] = {2, 2};
    assignments[3] = {4, 1};
    assignments[4] = {6, 2};
    engine.setOutputAssignments(assignments);
    engine.setRoutedChannelsStayInMain(scene.routing == Routing::outputs);
}

// The stock kit's first 16 sounds on pads 0..15 on every 16th note at 120 BPM. With routed
// groups, the pads of group 3 stop after the first second, so that their output falls
// silent, drops out and comes back for one hit two seconds in.
uint64_t renderMasterScene(const MasterScene& scene)
{
    constexpr int blockSize = 512;
    juce::ValueTree root{ids::projectState};
    PadManager pads{root};
    AudioEngine engine{pads};
    engine.prepareToPlay(scene.rate, blockSize);
    EXPECT_GE(engine.loadStockSamples(), 16);
    applyScene(scene, pads, engine);

    const auto hit = [&](int hitIndex, int at)
    {
        const double seconds = at / scene.rate;
        const bool groupThreeHits = scene.routing == Routing::main || seconds < 1.0 || hitIndex == 16;
        for (int pad = 0; pad < 16; ++pad)
            if (pad / 4 != 2 || groupThreeHits)
                engine.getPadCommands().triggerPad(pad, 0.6f + 0.025f * static_cast<float>(pad));
    };
    // Uneven blocks move the span boundaries around.
    const auto blockLength = [](int hits) { return hits % 3 == 0 ? blockSize : 200 + 37 * (hits % 7); };
    const auto result =
        test::renderSixteenths(engine, scene.rate, scene.seconds, scene.outputs, blockSize, hit, blockLength);
    const int total = result.getNumSamples();
    EXPECT_GT(result.getMagnitude(0, 0, total), 0.05f) << scene.name << " stays silent";
    if (scene.routing != Routing::main)
    {
        for (int ch : {2, 4, 6})
        {
            EXPECT_GT(result.getMagnitude(ch, 0, total), 0.01f) << scene.name << ": output " << ch << " stays silent";
        }
    }
    return hashChannels(result);
}

class GoldenMasterRender : public ::testing::TestWithParam<MasterScene>
{
};

TEST_P(GoldenMasterRender, OutputMatchesTheRecordedRender)
{
    const auto& scene = GetParam();
    const uint64_t hash = renderMasterScene(scene);
    EXPECT_EQ(hash, scene.expected) << scene.name << ": 0x" << std::hex << hash << "ull";
}

INSTANTIATE_TEST_SUITE_P(Scenes, GoldenMasterRender, ::testing::ValuesIn(masterScenes),
                         [](const auto& info) { return std::string(info.param.name); });
} // namespace
} // namespace ovra
