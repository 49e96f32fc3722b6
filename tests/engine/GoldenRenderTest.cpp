// Golden renders: hashes of the exact output samples of single voices and of whole engine
// patterns, recorded from the voice path as it sounded before its speed work. Any change to
// a single output bit of any scene fails here. The scenes cover one-shots, loops, reversed
// sounds, integer and fractional steps, mono and stereo sounds, every filter, envelopes with
// attack, decay, sustain and release, the gate, the machine and clean pitch modes and the
// 12-bit path switches, at the machine rate and at device rates.
#include "dsp/ConverterModel.h"
#include "engine/AudioEngine.h"
#include "engine/VoiceRenderer.h"
#include "model/Identifiers.h"
#include "support/AudioHash.h"
#include "support/SixteenthsRender.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace ovra
{
namespace
{
// A deterministic sound: two partials and a little noise from a fixed generator, each
// channel its own.
std::unique_ptr<juce::AudioBuffer<float>> makeSound(int channels, int samples, bool reversed)
{
    // The new buffer's samples start out undefined, and the loop below writes each index of each
    // channel exactly once, in reversed order too, so nothing undefined reaches a hash.
    auto sound = std::make_unique<juce::AudioBuffer<float>>(channels, samples);
    // The state runs on from one channel to the next, so the second channel gets different noise.
    // Resetting it per channel or swapping the two loops would change the stereo sounds and with
    // them their hashes.
    uint32_t state = 12345u;
    for (int ch = 0; ch < channels; ++ch)
        for (int i = 0; i < samples; ++i)
        {
            // Unsigned arithmetic wraps at 32 bits by definition, so the sequence is the same on
            // every platform.
            state = state * 1664525u + 1013904223u;
            // The upper 24 bits divided by 2^24 give 0 up to just below 1, so the noise lies
            // between -0.05 and 0.05.
            const double noise = (static_cast<double>(state >> 8) / 16777216.0 - 0.5) * 0.1;
            // Falls from 1 at the first sample to about 0.05 (e^-3) at the last. The product is a
            // double before the division, so no integer division creeps in.
            const double decay = std::exp(-3.0 * i / samples);
            // The partials add up to 0.9 at most and the noise to 0.05, so the sound stays within
            // 0.95 of zero and inside full scale.
            const double value =
                decay * (0.6 * std::sin(i * 0.031 * (ch + 1)) + 0.3 * std::sin(i * 0.0047 + ch)) + noise;
            // A reversed sound is the exact mirror of the forward one: i = 0, the loudest part of
            // the decay, lands on the last index and the sound swells towards its end.
            sound->setSample(ch, reversed ? samples - 1 - i : i, static_cast<float>(value));
        }
    return sound;
}

using test::hashChannels;

// The rows below fill these fields by position, so a field added or moved here has to be added or
// moved in every row.
struct VoiceScene
{
    const char* name;
    double rate;
    double soundRate; // 0: the rate
    int soundChannels;
    float soundSeconds;
    bool reversed;
    float pitch;
    float finePitch;
    float loopPoint;
    int pitchMode;
    bool filters;
    VoiceRenderer::EnvelopeSteps envelope;
    // Also selects the trigger mode: 0 or more plays the voice with triggerMode 1, -1 with
    // triggerMode 0.
    int releaseAt; // sample of the gate release, -1 for none
    bool converter;
    bool zipper;
    int audioMode;
    float pan;
    int outputChannels;
    // Hash of the whole output buffer, including the silence after a sound that ends before the
    // 1.2 seconds are over.
    uint64_t expected;
};

// GoogleTest finds this overload through the argument's namespace and prints the scene's name
// instead of the raw bytes of the struct.
void PrintTo(const VoiceScene& scene, std::ostream* os)
{
    *os << scene.name;
}

constexpr VoiceRenderer::EnvelopeSteps plainEnvelope{0, 31, 0, 0};
constexpr VoiceRenderer::EnvelopeSteps shapedEnvelope{9, 14, 12, 10};
// Differs from plainEnvelope in the second step alone, 3 instead of 31.
constexpr VoiceRenderer::EnvelopeSteps shortDecay{0, 3, 0, 0};

// clang-format off
const VoiceScene voiceScenes[] = {
    // name                      rate     sound    ch  secs  rev    pitch  fine  loop  mode filt   envelope        rel    conv   zip    am pan   out
    {"oneShotUnity26040",        26040.0, 0.0,     2, 0.5f, false, 0.0f,  0.0f, 0.0f, 0,  false, plainEnvelope,  -1,    false, false, 0, 0.0f, 2, 0xd6204af4bc3875adull},
    {"oneShotUnity44100",        44100.0, 0.0,     2, 0.5f, false, 0.0f,  0.0f, 0.0f, 0,  false, plainEnvelope,  -1,    false, false, 0, 0.0f, 2, 0xdce03c870dc5478ull},
    {"monoUnityPanned",          44100.0, 0.0,     1, 0.5f, false, 0.0f,  0.0f, 0.0f, 0,  false, plainEnvelope,  -1,    true,  true,  0, 0.4f, 2, 0xff93b73bb068b7bcull},
    {"monoConverterMachine",     26040.0, 0.0,     1, 0.5f, false, 0.0f,  0.0f, 0.0f, 0,  false, plainEnvelope,  -1,    true,  false, 1, -0.7f, 2, 0x8fb6507e8f3eed00ull},
    {"stereoConverter",          26040.0, 0.0,     2, 0.5f, false, 0.0f,  0.0f, 0.0f, 0,  false, plainEnvelope,  -1,    true,  true,  0, 0.0f, 2, 0x523a329893f37d5eull},
    {"reversedOneShot",          44100.0, 0.0,     2, 0.4f, true,  0.0f,  0.0f, 0.0f, 0,  false, plainEnvelope,  -1,    true,  false, 0, 0.2f, 2, 0xb9985ac1a56ad295ull},
    {"loopUnity",                26040.0, 0.0,     2, 0.2f, false, 0.0f,  0.0f, 0.5f, 0,  false, plainEnvelope,  -1,    true,  false, 0, 0.0f, 2, 0xa3b25bc41be5487eull},
    {"loopMonoHalfStep",         44100.0, 0.0,     1, 0.2f, false, -12.0f, 0.0f, 0.3f, 0, false, plainEnvelope,  -1,    false, false, 0, -0.3f, 2, 0x1c8a93e23150e7e0ull},
    {"halfStepMachine",          26040.0, 0.0,     2, 0.3f, false, -12.0f, 0.0f, 0.0f, 0, false, plainEnvelope,  -1,    true,  false, 0, 0.0f, 2, 0xe6c34286b1f6cec0ull},
    {"fractionalStepMachine",    44100.0, 60417.0, 2, 0.5f, false, 0.0f,  0.0f, 0.0f, 0,  false, plainEnvelope,  -1,    true,  false, 0, 0.0f, 2, 0x537ed12f160ae19aull},
    {"fractionalStepClean",      44100.0, 60417.0, 2, 0.5f, false, 0.0f,  0.0f, 0.0f, 1,  false, plainEnvelope,  -1,    false, false, 0, 0.0f, 2, 0x59c879dc50162bbaull},
    {"pitchedUpMachine",         26040.0, 44100.0, 2, 0.5f, false, 5.0f,  0.0f, 0.0f, 0,  false, plainEnvelope,  -1,    true,  true,  0, 0.0f, 2, 0x6aa9badf0ebc3e74ull},
    {"finePitchMachine",         44100.0, 0.0,     2, 0.5f, false, 0.0f,  37.0f, 0.0f, 0, false, plainEnvelope,  -1,    false, false, 0, 0.0f, 2, 0x22d425402003d9d9ull},
    {"cleanUnity",               44100.0, 0.0,     2, 0.5f, false, 0.0f,  0.0f, 0.0f, 1,  false, plainEnvelope,  -1,    true,  false, 0, 0.0f, 2, 0xe4a5223103ccef87ull},
    {"filtersOn",                26040.0, 0.0,     2, 0.5f, false, 0.0f,  0.0f, 0.0f, 0,  true,  plainEnvelope,  -1,    true,  false, 0, 0.0f, 2, 0x9509485de5587c76ull},
    {"filtersOnCleanLoop",       44100.0, 0.0,     2, 0.2f, false, 3.0f,  0.0f, 0.4f, 1,  true,  shapedEnvelope, -1,    true,  true,  0, 0.0f, 2, 0xfc0569517fc28e2dull},
    {"envelopeShaped",           44100.0, 0.0,     2, 0.9f, false, 0.0f,  0.0f, 0.0f, 0,  false, shapedEnvelope, -1,    false, true,  0, 0.0f, 2, 0x2317604a20b4dd96ull},
    {"envelopeShortDecay",       26040.0, 0.0,     1, 0.9f, false, 0.0f,  0.0f, 0.0f, 0,  false, shortDecay,     -1,    true,  false, 0, 0.0f, 2, 0x9287f2a213fb252cull},
    {"gateReleased",             44100.0, 0.0,     2, 0.9f, false, 0.0f,  0.0f, 0.0f, 0,  false, shapedEnvelope, 11000, true,  false, 0, 0.0f, 2, 0x93d819c17de9a938ull},
    {"gateReleasedLoop",         26040.0, 0.0,     1, 0.1f, false, 0.0f,  0.0f, 0.5f, 0,  false, plainEnvelope,  9000,  false, false, 0, 0.1f, 2, 0xd6ad6bbdce4e4a1dull},
    {"audioModeMonoLeft",        26040.0, 0.0,     2, 0.5f, false, 0.0f,  0.0f, 0.0f, 0,  false, plainEnvelope,  -1,    true,  false, 2, 0.0f, 2, 0x67ada992144af4f2ull},
    {"audioModeMonoRight",       44100.0, 0.0,     2, 0.5f, false, 0.0f,  0.0f, 0.0f, 0,  false, plainEnvelope,  -1,    false, false, 3, 0.5f, 2, 0x21d57b847a8108bdull},
    {"audioModeSum",             44100.0, 0.0,     2, 0.5f, false, 0.0f,  0.0f, 0.0f, 0,  false, plainEnvelope,  -1,    true,  false, 1, 0.0f, 2, 0xbd0a160c22c811e8ull},
    {"oneOutputChannel",         26040.0, 0.0,     2, 0.5f, false, 0.0f,  0.0f, 0.0f, 0,  false, plainEnvelope,  -1,    true,  false, 0, 0.0f, 1, 0x9a696c28b3a835d9ull},
    {"machineRate48000",         48000.0, 26040.0, 2, 0.5f, false, 0.0f,  0.0f, 0.0f, 0,  false, plainEnvelope,  -1,    true,  false, 0, 0.0f, 2, 0xd5279c440767da89ull},
    // The clean read at large steps, where the kernel reaches its full 24 taps either side.
    {"cleanFourOctavesUp",       26040.0, 0.0,     2, 6.0f, false, 48.0f, 0.0f, 0.0f, 1,  true,  plainEnvelope,  -1,    true,  true,  0, 0.0f, 2, 0xc6c225b5f0fc1c13ull},
    {"cleanFourOctavesUp44100",  26040.0, 44100.0, 2, 6.0f, false, 48.0f, 0.0f, 0.0f, 1,  true,  plainEnvelope,  -1,    true,  true,  0, 0.0f, 2, 0x23a39d307c091e8aull},
    {"cleanFourOctavesUpFine",   48000.0, 26040.0, 2, 6.0f, false, 48.0f, 37.0f, 0.0f, 1, true,  plainEnvelope,  -1,    true,  false, 0, -0.4f, 1, 0x609ae8bfffc34a4bull},
    {"cleanThreeOctavesMono",    48000.0, 44100.0, 1, 4.0f, false, 36.0f, 0.0f, 0.0f, 1,  true,  shapedEnvelope, 5000,  true,  true,  1, 0.3f, 2, 0xb0c4891096767861ull},
    {"cleanTwoOctavesLoopFade",  44100.0, 0.0,     2, 1.0f, false, 24.0f, 0.0f, 0.5f, 1,  true,  plainEnvelope,  -1,    true,  false, 0, 0.0f, 2, 0xbddde6afa4cba2a0ull},
    {"cleanOctaveDownReleased",  26040.0, 0.0,     2, 0.5f, false, -12.0f, 0.0f, 0.0f, 1, false, shapedEnvelope, 8000,  true,  false, 3, 0.6f, 2, 0xe6e4d894affbe406ull},
    {"cleanOctaveUpShortDecay",  44100.0, 0.0,     1, 1.0f, true,  12.0f, 0.0f, 0.0f, 1,  true,  shortDecay,     -1,    false, true,  2, -0.2f, 2, 0xf802d48ff5e51e96ull},
};
// clang-format on

uint64_t renderVoiceScene(const VoiceScene& scene, const ConverterModel& converter)
{
    // The length is counted in the sound's own frames: half a second at 60417 Hz is 30208 frames,
    // whatever the device rate. The fallback serves this length only; start() below gets the 0 as
    // it stands.
    const double soundRate = scene.soundRate > 0.0 ? scene.soundRate : scene.rate;
    const auto sound = makeSound(scene.soundChannels, static_cast<int>(scene.soundSeconds * soundRate),
                                 scene.reversed);

    // A new voice for each call, so a second render of the scene can differ only through state
    // kept outside the voice, such as the shared converter model.
    VoiceRenderer voice;
    voice.prepare(scene.rate);
    VoiceRenderer::FilterSettings filter;
    // Without filters the settings keep their defaults, and fields not set here keep them in both
    // cases. A changed default in FilterSettings can therefore move hashes although no scene was
    // touched.
    if (scene.filters)
    {
        filter.filterBypass = false;
        filter.cutoff = 2500.0f;
        filter.resonance = 4.0f;
        filter.resonantPreset = 3;
        filter.multiFilterOn = true;
        filter.multiFilterMode = 1;
        filter.multiFilterCutoff = 1800.0f;
    }
    VoiceRenderer::PlaybackSettings playback;
    playback.pan = scene.pan;
    playback.audioMode = scene.audioMode;
    playback.loopPoint = scene.loopPoint;
    playback.pitchMode = scene.pitchMode;
    playback.finePitch = scene.finePitch;
    playback.triggerMode = scene.releaseAt >= 0 ? 1 : 0;
    playback.volume = 0.8f;
    // The voice gets a bare pointer, so the sound must stay alive until the last renderVoice call.
    // It is declared before the voice and thus destroyed after it.
    voice.start({.sound = sound.get(),
                 .envelope = scene.envelope,
                 .filter = filter,
                 .playback = playback,
                 .velocity = 0.9f,
                 .pitch = scene.pitch,
                 .soundRate = scene.soundRate,
                 .pad = 3,
                 .liveParameters = nullptr,
                 .fixedParameters = true,
                 .parameterPad = -1,
                 .sevenBitPitch = true});

    // Uneven block lengths move every chunk boundary around.
    const int total = static_cast<int>(1.2 * scene.rate);
    // Fixed at 1.2 seconds of device time, 52920 samples at 44100 Hz, independent of the sound's
    // length: short sounds run out inside it, while loops and releases have room to show.
    juce::AudioBuffer<float> out(scene.outputChannels, total);
    // JUCE does not clear a new buffer. Samples the voice leaves untouched must be zero, or the
    // hash would differ from run to run.
    out.clear();
    // The seven lengths add up to 1751 samples and then repeat; the single-sample block tests the
    // smallest possible span.
    const int blocks[] = {512, 37, 256, 1, 333, 512, 100};
    int at = 0;
    for (size_t b = 0; at < total; ++b)
    {
        // The last block is cut to what is left: at 44100 Hz, 30 rounds reach sample 52530 and the
        // next 512 shrink to 390.
        const int n = std::min(blocks[b % std::size(blocks)], total - at);
        // The release comes before the block that holds releaseAt, not at the exact sample: 11000
        // falls into the block from 10506 to 11017, so the gate opens at 10506. The half-open
        // range matches one block only, and -1 matches none. Changing the block lengths moves this
        // point and the hashes of the released scenes.
        if (scene.releaseAt >= 0 && at <= scene.releaseAt && scene.releaseAt < at + n)
            voice.releaseGate();
        // The switches are handed over before every block, although they stay the same for the
        // whole scene. The table pointer stays valid because the model outlives each render.
        voice.setConverter(converter.errorTable().data(), scene.converter);
        voice.setEnvelopeZipper(scene.zipper);
        voice.renderVoice(out, at, n);
        at += n;
    }
    // A silent render has a stable hash too, so the comparison alone would accept one that was
    // recorded from silence.
    EXPECT_GT(out.getMagnitude(0, total), 0.01f) << scene.name << " stays silent";
    return hashChannels(out);
}

class GoldenVoiceRender : public ::testing::TestWithParam<VoiceScene>
{
};

TEST_P(GoldenVoiceRender, OutputMatchesTheRecordedRender)
{
    // Built once, on first use, and shared by all scenes; being const, it is the same for each of
    // them.
    static const ConverterModel converter;
    const auto& scene = GetParam();
    const uint64_t hash = renderVoiceScene(scene, converter);
    // The message prints the hash in the form the table uses. EXPECT lets the second render below
    // run even when this comparison fails, which tells a changed sound from one that varies
    // between runs.
    EXPECT_EQ(hash, scene.expected) << scene.name << ": 0x" << std::hex << hash << "ull";
    // The same scene rendered again gives the same samples (no state left behind).
    EXPECT_EQ(renderVoiceScene(scene, converter), hash) << scene.name;
}

// The scene names become test names, so they must be unique and made of letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Scenes, GoldenVoiceRender, ::testing::ValuesIn(voiceScenes),
                         [](const auto& info) { return std::string(info.param.name); });

//==============================================================================
// Whole engine: the stock kit's first 16 sounds on pads 0..15, every pad hit on every 16th
// note at 120 BPM through the command queue, each hit at the block boundary of its exact
// sample.

struct PatternScene
{
    const char* name;
    double rate;
    bool everyOption; // varied pad settings: filters, loops, modes, envelopes, gate pads
    // A 16th note at 120 BPM lasts 0.125 seconds, so 10 seconds hold 80 hits of all 16 pads.
    double seconds;
    uint64_t expected;
};

void PrintTo(const PatternScene& scene, std::ostream* os)
{
    *os << scene.name;
}

// clang-format off
const PatternScene patternScenes[] = {
    {"dense26040",        26040.0, false, 10.0, 0xb372f11fa63c3097ull},
    {"dense44100",        44100.0, false, 10.0, 0x6b6e29e980b260e7ull},
    {"dense48000",        48000.0, false, 4.0,  0x61fdd2122d1069a9ull},
    {"everyOption26040",  26040.0, true,  4.0,  0x1c088b682bf73161ull},
    {"everyOption44100",  44100.0, true,  4.0,  0x1b45e8c77ef91ed4ull},
    {"everyOption48000",  48000.0, true,  4.0,  0x5526045426e80939ull},
};
// clang-format on

void giveEveryOption(PadManager& pads, AudioEngine& engine)
{
    // The settings follow remainders of different divisors, so they overlap in varied
    // combinations: pad 5 gets the filters, the envelope and the fine pitch at once, while pad 0
    // gets none of these.
    for (int pad = 0; pad < 16; ++pad)
    {
        auto& p = pads.padParameters(pad);
        // Gives -6, -3, 0, 3 and 6 in turn.
        p.setPitch(static_cast<float>((pad % 5) * 3 - 6));
        p.setPitchMode(pad % 3 == 0 ? 1 : 0);
        p.setAudioMode(pad % 4);
        // Runs from -1 on pad 0 through 0 on pad 8 to 0.875 on pad 15.
        p.setPan(static_cast<float>(pad - 8) / 8.0f);
        if (pad % 4 == 1)
        {
            // The bypass flags go straight into the pad's tree; the null undo manager keeps the
            // change out of any undo history.
            p.getTree().setProperty(ids::ssm2044Bypass, false, nullptr);
            p.getTree().setProperty(ids::chebyshevBypass, false, nullptr);
            p.getTree().setProperty(ids::multiFilterBypass, false, nullptr);
            p.setChebyshevPreset(1 + pad % 4);
            // From 1700 on pad 1 to 4100 on pad 13. The mode below takes the values 1, 2, 0 and 1
            // on pads 1, 5, 9 and 13, so all three occur.
            p.setFilterCutoff(1500.0f + 200.0f * static_cast<float>(pad));
            p.setMultiFilterMode(pad % 3);
        }
        if (pad % 5 == 2)
            p.setLoopPoint(0.3f);
        if (pad % 3 == 2)
        {
            p.setAttackTime(6);
            p.setDecayTime(12);
            p.setSustainLevel(10);
            p.setReleaseTime(8);
        }
        // Pads 5 and 11 have just received the envelope above, so this block must come after it:
        // the decay of 4 replaces the 12, and attack, sustain and release remain.
        if (pad % 6 == 5)
        {
            p.setDecayTime(4);
            p.setFinePitchCents(-23.0f);
        }
        if (pad % 7 == 3)
            p.setTriggerMode(1);
        if (pad == 9)
            p.setStartPoint(0.1f);
    }
    // Set on the engine's renderer, not on a single pad.
    engine.getRenderer().setTwelveBitPathSwitches(true, true);
}

uint64_t renderPattern(const PatternScene& scene)
{
    constexpr int blockSize = 512;
    // Declared in the order of use, so the engine is destroyed before the pads it was built on.
    juce::ValueTree root{ids::projectState};
    PadManager pads{root};
    AudioEngine engine{pads};
    engine.prepareToPlay(scene.rate, blockSize);
    // Pads 0 to 15 are all hit below, so fewer than 16 loaded sounds would leave some without one.
    EXPECT_GE(engine.loadStockSamples(), 16);
    if (scene.everyOption)
        giveEveryOption(pads, engine);

    // The callback ignores its arguments because every hit is the same. No block-length function
    // is passed, so the helper's own block lengths apply.
    const auto result = test::renderSixteenths(engine, scene.rate, scene.seconds, 2, blockSize,
                                               [&engine](int, int)
                                               {
                                                   for (int pad = 0; pad < 16; ++pad)
                                                   {
                                                       // Gate pads let go half a step later (their
                                                       // release comes with the next hit).
                                                       engine.getPadCommands().releasePad(pad);
                                                       // The release has to be queued first; after the
                                                       // trigger it would let go of the new hit. The
                                                       // velocity rises from 0.6 on pad 0 to 0.975 on pad
                                                       // 15, so swapped pads change the hash.
                                                       engine.getPadCommands().triggerPad(
                                                           pad, 0.6f + 0.025f * static_cast<float>(pad));
                                                   }
                                               });
    const int total = result.getNumSamples();
    EXPECT_GT(result.getMagnitude(0, total), 0.05f) << scene.name << " stays silent";
    return hashChannels(result);
}

class GoldenPatternRender : public ::testing::TestWithParam<PatternScene>
{
};

TEST_P(GoldenPatternRender, OutputMatchesTheRecordedRender)
{
    const auto& scene = GetParam();
    // Rendered once, unlike the single voices: this compares with the recorded hash only.
    const uint64_t hash = renderPattern(scene);
    EXPECT_EQ(hash, scene.expected) << scene.name << ": 0x" << std::hex << hash << "ull";
}

INSTANTIATE_TEST_SUITE_P(Scenes, GoldenPatternRender, ::testing::ValuesIn(patternScenes),
                         [](const auto& info) { return std::string(info.param.name); });
} // namespace
} // namespace ovra
