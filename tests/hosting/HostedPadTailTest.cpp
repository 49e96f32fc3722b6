// A pad's chain rings on after the pad's sample has ended while anything in it still sounds: a
// 0.4 s hit through an echo that comes 534 or 961 ms later is heard again at that time and level,
// with the in-tree echo plug-in (reporting its tail, or not), the built-in delay and the
// system's zam-plugins delay. Rendered offline through the engine at the machine's rate.
#include "hosting/HostedEffect.h"
#include "model/Identifiers.h"
#include "support/EffectSlotTrees.h"
#include "support/HostedChainRig.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iostream>
#include <optional>
#include <functional>
#include <utility>
#include <vector>

namespace ids = ovra::ids;

namespace
{
constexpr double hitSeconds = 0.4;
constexpr float hitLevel = 0.5f;

struct PadEchoes : ovra::test::HostedChainRig
{
    PadEchoes()
    {
        giveConstantSound(0, "test:hit", hitLevel, static_cast<int>(hitSeconds * engine.getEngineRate()));
    }

    ovra::HostedEffect* hostOnPad(const juce::File& bundle, double wetDry)
    {
        return hostOn(engine.padEffectChain(0), bundle, wetDry);
    }

    // One hit on pad 0 (unless told otherwise), then `seconds` of output (left channel).
    std::vector<float> hitAndRecord(double seconds, bool hit = true) { return recordLeft(seconds, hit); }

    // The samples [from, from + seconds) seconds after the first sound, as indices.
    std::pair<size_t, size_t> window(const std::vector<float>& left, double from, double seconds) const
    {
        const double rate = engine.getEngineRate();
        const auto start = std::min(left.size(), firstSound(left) + static_cast<size_t>(from * rate));
        return {start, std::min(left.size(), start + static_cast<size_t>(seconds * rate))};
    }

    // Root mean square over that window.
    double levelAt(const std::vector<float>& left, double from, double seconds) const
    {
        const auto [start, end] = window(left, from, seconds);
        double sum = 0.0;
        for (auto i = start; i < end; ++i)
            sum += double(left[i]) * left[i];
        return end > start ? std::sqrt(sum / double(end - start)) : 0.0;
    }

    // Seconds from the first sound to the first sound after the hit has ended and gone quiet.
    double echoStart(const std::vector<float>& left) const
    {
        const double rate = engine.getEngineRate();
        const auto first = firstSound(left);
        for (auto i = first + static_cast<size_t>((hitSeconds + 0.05) * rate); i < left.size(); ++i)
            if (std::abs(left[i]) > 0.01f)
                return double(i - first) / rate;
        return -1.0;
    }

    static size_t firstSound(const std::vector<float>& left)
    {
        for (size_t i = 0; i < left.size(); ++i)
            if (left[i] != 0.0f)
                return i;
        return left.size();
    }

    // The echo of one hit: it starts at its time, at `share` of the level the hit sounds at,
    // after a gap and followed by quiet.
    void expectEcho(double echoSeconds, double share)
    {
        const auto left = hitAndRecord(echoSeconds + hitSeconds + 1.0);
        const double hit = levelAt(left, 0.1, 0.2);
        ASSERT_GT(hit, 0.05) << "the hit sounds";
        EXPECT_NEAR(echoStart(left), echoSeconds, 0.01) << "the echo comes at its time";
        EXPECT_NEAR(levelAt(left, echoSeconds + 0.1, 0.2) / hit, share, 0.1 * share) << "at its level";
        EXPECT_LT(levelAt(left, echoSeconds + hitSeconds + 0.1, 0.3), 0.01 * hit) << "and ends with the echo";
    }

    // The largest magnitude over that window.
    double peakAt(const std::vector<float>& left, double from, double seconds) const
    {
        const auto [start, end] = window(left, from, seconds);
        float peak = 0.0f;
        for (auto i = start; i < end; ++i)
            peak = std::max(peak, std::abs(left[i]));
        return peak;
    }

    // Hits pad 0 once and records `seconds`: the peaks of the hit and of each echo `echoSeconds`
    // apart (inside each, clear of its edges), and whether the chain's tail (the pad's, or the
    // group's when `group` is above 0) was over by the end.
    struct Echoes
    {
        std::vector<double> peaks; // the hit, then echo 1, 2, ...
        bool tailOver = false;
    };
    Echoes hitAndMeasure(double echoSeconds, int count, double seconds, int group = 0)
    {
        const auto left = hitAndRecord(seconds);
        Echoes echoes;
        for (int k = 0; k <= count; ++k)
            echoes.peaks.push_back(peakAt(left, k * echoSeconds + 0.1, hitSeconds - 0.2));
        const auto& renderer = engine.getRenderer();
        echoes.tailOver = group > 0 ? renderer.getGroupTail(group) == 0 : renderer.getPadTail(0) == 0;
        return echoes;
    }

    // Each echo `feedback` times the one before, to `tolerance` of its level, the first at
    // `first` of the hit's peak.
    static void expectDecayingEchoes(const Echoes& echoes, double first, double feedback, double tolerance,
                                     const juce::String& what)
    {
        std::cout << what << ":";
        for (const double peak : echoes.peaks)
            std::cout << " " << juce::String(peak, 4);
        std::cout << std::endl;
        ASSERT_GT(echoes.peaks.size(), 2u);
        ASSERT_GT(echoes.peaks[0], 0.05) << "the hit sounds";
        for (size_t k = 1; k < echoes.peaks.size(); ++k)
        {
            const double expected = echoes.peaks[0] * first * std::pow(feedback, double(k - 1));
            EXPECT_NEAR(echoes.peaks[k], expected, tolerance * expected) << what << ", echo " << k;
        }
    }

    void routePadToGroup(int group) { pads.padParameters(0).setMixGroup(group); }

    // An all-wet built-in digital delay (tone open) on pad 0's chain, or on the chain of the
    // group pad 0 is then routed to; clearChains takes it away and routes pad 0 back to group 1.
    void placeDelay(int group, double timeMs, double feedbackPercent)
    {
        auto slot = ovra::test::makeSlot("delay", 4, 0, 1.0);
        ovra::test::setSlotParam(slot, "mode", 0.0);
        ovra::test::setSlotParam(slot, "time", timeMs);
        ovra::test::setSlotParam(slot, "feedback", feedbackPercent);
        ovra::test::setSlotParam(slot, "tone", 100.0);
        if (group > 0)
            routePadToGroup(group);
        setChain(group > 0 ? engine.groupEffectChain(group) : engine.padEffectChain(0), {slot});
    }
    void clearChains(int group)
    {
        setChain(engine.padEffectChain(0), {});
        setChain(engine.groupEffectChain(group > 0 ? group : 1), {});
        routePadToGroup(1);
    }

};

// The hit at full level, the echo through a half-wet slot: both at half the pad's level.
TEST_F(PadEchoes, AHostedEchoAfterTheSampleEndedIsHeardAtItsTimeAndLevel)
{
    struct Case
    {
        double echoSeconds;
        bool reportsTail;
    };
    for (const Case c : {Case{0.534, true}, Case{0.961, true}, Case{0.534, false}, Case{0.961, false}})
    {
        SCOPED_TRACE(juce::String(c.echoSeconds) + (c.reportsTail ? " s, tail reported" : " s, no tail reported"));
        auto* effect = hostOnPad(ovra::test::echoFixture(), 0.5);
        ASSERT_NE(effect, nullptr);
        ASSERT_TRUE(setNumber(*effect, "Time", c.echoSeconds * 1000.0));
        if (!c.reportsTail)
        {
            ASSERT_TRUE(setNormalised(*effect, "Reports tail", 0.0f));
        }
        // A plug-in that reports no tail may ring as long as the renderer lets a chain ring,
        // silent stretches within that time included.
        const double tailSeconds = c.reportsTail ? c.echoSeconds : ovra::HostedEffect::maxReportedTailSeconds;
        EXPECT_NEAR(effect->getTailSamples(), tailSeconds * engine.getEngineRate(), 2.0);
        EXPECT_NEAR(effect->getTailGapSamples(), tailSeconds * engine.getEngineRate(), 2.0);
        expectEcho(c.echoSeconds, 1.0);
        engine.padEffectChain(0).setTree({});
        engine.padEffectChain(0).rebuildFromTree();
    }
}

TEST_F(PadEchoes, TheBuiltInDelaysEchoAfterTheSampleEndedIsHeard)
{
    for (const double echoSeconds : {0.534, 0.961, 1.9})
    {
        SCOPED_TRACE(echoSeconds);
        auto slot = ovra::test::makeSlot("delay", 4, 0, 0.5);
        ovra::test::setSlotParam(slot, "mode", 0.0);
        ovra::test::setSlotParam(slot, "time", echoSeconds * 1000.0);
        ovra::test::setSlotParam(slot, "feedback", 0.0);
        setChain(engine.padEffectChain(0), {slot});
        // The delay adds its echo to its input: half of it comes through the half-wet slot.
        expectEcho(echoSeconds, 0.5);
    }
}

TEST_F(PadEchoes, TheSystemsDelayPluginsEchoAfterTheSampleEndedIsHeard)
{
    const auto bundle = systemDelay();
    if (const auto why = whySystemDelayCannotRun(); why.isNotEmpty())
        GTEST_SKIP() << why;
    for (const double echoSeconds : {0.534, 0.961})
    {
        SCOPED_TRACE(echoSeconds);
        auto* effect = hostOnPad(bundle, 0.5);
        ASSERT_NE(effect, nullptr);
        ASSERT_TRUE(setNumber(*effect, "Time", echoSeconds * 1000.0));
        ASSERT_TRUE(setNormalised(*effect, "Feedback", 0.0f));
        ASSERT_TRUE(setNormalised(*effect, "Dry/Wet", 1.0f));
        // Half-wet in the slot, all wet in the plug-in: the echo at the hit's level.
        expectEcho(echoSeconds, 1.0);
        engine.padEffectChain(0).setTree({});
        engine.padEffectChain(0).rebuildFromTree();
    }
}

// A 1013 ms delay feeding back 0.53 rings far longer than a pad's four seconds: in a pad chain
// and in a group chain every echo comes, each 0.53 times the one before, until they fall below
// the silence; then the chain's tail ends (well before the renderer's cap).
TEST_F(PadEchoes, TheBuiltInDelaysFeedbackEchoesRingOutInAPadAndAGroupChain)
{
    constexpr double echoSeconds = 1.013;
    constexpr double feedback = 0.53;
    for (const int group : {0, 3})
    {
        SCOPED_TRACE(group > 0 ? "group chain" : "pad chain");
        placeDelay(group, echoSeconds * 1000.0, feedback * 100.0);
        // All wet: the delay adds its echoes to its input, the first at the input's level.
        expectDecayingEchoes(hitAndMeasure(echoSeconds, 8, 9.0, group), 1.0, feedback, 0.05,
                             group > 0 ? "built-in delay, group chain" : "built-in delay, pad chain");
        // 0.5 x 0.53^k falls below the silence after some 18 echoes; the tail ends soon after.
        const auto late = hitAndMeasure(echoSeconds, 0, 24.0, group);
        EXPECT_TRUE(late.tailOver) << "the tail runs on after its echoes fell silent";
        clearChains(group);
    }
}

// Without feedback the one echo is the whole tail: the chain stops once it has been silent for
// an echo's time after it, long before the four seconds a pad's chain may ring without effects
// that say more.
TEST_F(PadEchoes, ATailEndsOnceItsChainHasFallenSilent)
{
    for (const int group : {0, 3})
    {
        SCOPED_TRACE(group > 0 ? "group chain" : "pad chain");
        placeDelay(group, 500.0, 0.0);
        // The hit (0.4 s), its echo (0.5 .. 0.9 s), then 0.5 s of silence hold the tail open.
        const auto echoes = hitAndMeasure(0.5, 1, 1.2, group);
        EXPECT_NEAR(echoes.peaks[1], echoes.peaks[0], 0.05 * echoes.peaks[0]) << "the echo sounds";
        EXPECT_FALSE(echoes.tailOver) << "the tail ended before the echo's time of silence";
        const auto later = hitAndMeasure(0.5, 0, 1.8, group);
        EXPECT_TRUE(later.tailOver) << "the tail runs on in silence";
        clearChains(group);
    }
}

// The system's delay plug-in at 1013 ms and feedback 0.53 in a pad chain and a group chain: the
// echoes after the fourth come too, each the plug-in's feedback times the one before.
TEST_F(PadEchoes, TheSystemsDelayPluginsFeedbackEchoesRingOutInAPadAndAGroupChain)
{
    const auto bundle = systemDelay();
    if (const auto why = whySystemDelayCannotRun(); why.isNotEmpty())
        GTEST_SKIP() << why;
    constexpr double echoSeconds = 1.013;
    for (const int group : {0, 3})
    {
        SCOPED_TRACE(group > 0 ? "group chain" : "pad chain");
        if (group > 0)
            routePadToGroup(group);
        auto& chain = group > 0 ? engine.groupEffectChain(group) : engine.padEffectChain(0);
        auto* effect = hostOn(chain, bundle, 1.0);
        ASSERT_NE(effect, nullptr);
        ASSERT_TRUE(setNumber(*effect, "Time", echoSeconds * 1000.0));
        ASSERT_TRUE(setNumber(*effect, "Feedback", 0.53));
        ASSERT_TRUE(setNormalised(*effect, "Dry/Wet", 1.0f));
        const auto echoes = hitAndMeasure(echoSeconds, 8, 9.0, group);
        ASSERT_GT(echoes.peaks[1], 0.5 * echoes.peaks[0]) << "the first echo sounds";
        // The plug-in's own feedback, as its first two echoes show it.
        const double measured = echoes.peaks[2] / echoes.peaks[1];
        EXPECT_GT(measured, 0.3);
        EXPECT_LT(measured, 0.8);
        expectDecayingEchoes({{echoes.peaks.begin() + 1, echoes.peaks.end()}, echoes.tailOver}, measured, measured, 0.1,
                             group > 0 ? "ZamDelay, group chain (from echo 1)" : "ZamDelay, pad chain (from echo 1)");
        chain.setTree({});
        chain.rebuildFromTree();
        routePadToGroup(1);
    }
}
} // namespace

namespace
{
// The system's delay at 3040 ms and feedback 0.57 on pad 0's chain (or on the chain of the group
// pad 0 is routed to); null when it cannot run here.
ovra::HostedEffect* placeLongSystemDelay(PadEchoes& rig, int group)
{
    if (group > 0)
        rig.routePadToGroup(group);
    auto& chain = group > 0 ? rig.engine.groupEffectChain(group) : rig.engine.padEffectChain(0);
    auto* effect = rig.hostOn(chain, PadEchoes::systemDelay(), 1.0);
    if (effect == nullptr || !PadEchoes::setSystemDelay(*effect, 3040.0, 0.57))
        return nullptr;
    return effect;
}
} // namespace

// An echo more than two seconds after the sound: the plug-in reports no tail, so its chain is
// not taken for ended by the silence before the echo. In a pad chain and a group chain every
// echo comes at its time, each the plug-in's feedback times the one before.
TEST_F(PadEchoes, TheSystemsDelayPluginsEchoesThreeSecondsApartRingInAPadAndAGroupChain)
{
    if (const auto why = whySystemDelayCannotRun(); why.isNotEmpty())
        GTEST_SKIP() << why;
    constexpr double echoSeconds = 3.04;
    for (const int group : {0, 3})
    {
        SCOPED_TRACE(group > 0 ? "group chain" : "pad chain");
        auto* effect = placeLongSystemDelay(*this, group);
        ASSERT_NE(effect, nullptr);
        const auto echoes = hitAndMeasure(echoSeconds, 4, 16.0, group);
        ASSERT_GT(echoes.peaks[1], 0.5 * echoes.peaks[0]) << "the first echo sounds";
        const double measured = echoes.peaks[2] / echoes.peaks[1];
        EXPECT_GT(measured, 0.3);
        EXPECT_LT(measured, 0.8);
        expectDecayingEchoes({{echoes.peaks.begin() + 1, echoes.peaks.end()}, echoes.tailOver}, measured, measured, 0.1,
                             group > 0 ? "ZamDelay 3040 ms, group chain (from echo 1)"
                                       : "ZamDelay 3040 ms, pad chain (from echo 1)");
        clearChains(group);
    }
}

// A chain that rang for as long as a chain may ring stops, and its plug-in, which still holds
// echoes, is emptied: the next hit sounds as the first did, with nothing of the old echoes late
// and off the beat.
TEST_F(PadEchoes, AChainThatStoppedSoundsNothingItHeldAtThePadsNextHit)
{
    if (const auto why = whySystemDelayCannotRun(); why.isNotEmpty())
        GTEST_SKIP() << why;
    for (const int group : {0, 3})
    {
        SCOPED_TRACE(group > 0 ? "group chain" : "pad chain");
        ASSERT_NE(placeLongSystemDelay(*this, group), nullptr);
        const double rate = engine.getEngineRate();
        const auto first = hitAndRecord(7.0);
        const auto rest = hitAndRecord(ovra::PadRenderer::maxReportedTailSeconds + 1.0 - 7.0, false);
        const auto& renderer = engine.getRenderer();
        ASSERT_TRUE(group > 0 ? renderer.getGroupTail(group) == 0 : renderer.getPadTail(0) == 0)
            << "the tail ran as long as a chain may ring";
        (void) rest;
        const auto again = hitAndRecord(7.0);
        ASSERT_EQ(again.size(), first.size());
        // Between the hit's end and its first echo nothing sounds.
        EXPECT_LT(peakAt(again, hitSeconds + 0.05, 2.5), 1.0e-6) << "nothing held comes out late";
        float largest = 0.0f;
        for (size_t i = 0; i < first.size(); ++i)
            largest = std::max(largest, std::abs(again[i] - first[i]));
        std::cout << (group > 0 ? "group" : "pad") << ": largest difference from the first hit "
                  << juce::String(largest, 7) << " (first echo " << juce::String(peakAt(first, 3.14, 0.2), 4)
                  << ", held one before the next hit " << juce::String(peakAt(rest, rest.size() / rate - 3.0, 3.0), 6)
                  << ")" << std::endl;
        EXPECT_LT(largest, 1.0e-4f) << "the next hit sounds as the first";
        clearChains(group);
    }
}

// A plug-in that reports its tail is taken at its word: an echo 1.9 s after the sound is heard,
// and once the chain has been silent for that long after it the chain stops; the same plug-in
// reporting none runs on.
TEST_F(PadEchoes, AReportedTailIsHonouredAndAnUnreportedOneRunsOn)
{
    for (const bool reports : {true, false})
    {
        SCOPED_TRACE(reports ? "tail reported" : "no tail reported");
        // Half wet: the hit and its echo at the same level.
        auto* effect = hostOnPad(ovra::test::echoFixture(), 0.5);
        ASSERT_NE(effect, nullptr);
        ASSERT_TRUE(setNumber(*effect, "Time", 1900.0));
        if (!reports)
        {
            ASSERT_TRUE(setNormalised(*effect, "Reports tail", 0.0f));
        }
        const auto echoes = hitAndMeasure(1.9, 1, 3.0);
        EXPECT_NEAR(echoes.peaks[1], echoes.peaks[0], 0.05 * echoes.peaks[0]) << "the echo sounds";
        EXPECT_FALSE(echoes.tailOver);
        // The echo ends 2.3 s after the hit, then 1.9 s of silence: over by 4.5 s when reported.
        const auto later = hitAndMeasure(1.9, 0, 4.5);
        EXPECT_EQ(later.tailOver, reports);
        engine.padEffectChain(0).setTree({});
        engine.padEffectChain(0).rebuildFromTree();
        (void) hitAndRecord(0.1, false);
    }
}

// Resample Pad bakes what the pad's chain plays, tail included: a hit through the system's delay
// at 2.6 s (half wet) comes back as a sample that holds the hit and, 2.6 s later, its echo at the
// same level, and the delay counts among the baked effects.
TEST_F(PadEchoes, AResampledPadKeepsAnEchoMoreThanASecondAfterItsSound)
{
    if (const auto why = whySystemDelayCannotRun(); why.isNotEmpty())
        GTEST_SKIP() << why;
    auto& chain = engine.padEffectChain(0);
    auto* effect = hostOn(chain, systemDelay(), 0.5);
    ASSERT_NE(effect, nullptr);
    ASSERT_TRUE(setSystemDelay(*effect, 2600.0, 0.0));
    // What the effects controller does after an edit: the plug-in's settings go into its slot,
    // which the bake copies.
    auto slot = chain.getTree().getChild(0);
    ASSERT_TRUE(effect->captureSettings(slot));

    std::optional<ovra::AudioEngine::ResampleRender> baked;
    engine.resamplePadAsync(0, {}, [&](int, ovra::AudioEngine::ResampleRender render) { baked = std::move(render); });
    ASSERT_TRUE(ovra::test::pumpMessagesUntil([&] { return baked.has_value(); }, 120.0));
    ASSERT_TRUE(baked->ok) << baked->error;
    EXPECT_EQ(baked->bakedEffectIds, std::vector<uint64_t>{9});

    const auto& audio = baked->audio;
    const double rate = baked->sampleRate;
    ASSERT_GT(rate, 0.0);
    std::vector<float> left(audio.getReadPointer(0), audio.getReadPointer(0) + audio.getNumSamples());
    std::cout << "baked " << juce::String(left.size() / rate, 3) << " s" << std::endl;
    ASSERT_GE(left.size() / rate, 2.6 + hitSeconds - 0.05) << "the bake keeps the echo";
    const auto peakIn = [&](double from, double seconds)
    {
        float peak = 0.0f;
        const auto start = static_cast<size_t>(from * rate);
        for (auto i = start; i < std::min(left.size(), start + static_cast<size_t>(seconds * rate)); ++i)
            peak = std::max(peak, std::abs(left[i]));
        return peak;
    };
    const float hit = peakIn(0.1, 0.2);
    ASSERT_GT(hit, 0.05f);
    EXPECT_NEAR(peakIn(2.7, 0.2), hit, 0.1f * hit) << "the echo at the hit's level";
    EXPECT_LT(peakIn(hitSeconds + 0.1, 2.0), 0.01f * hit) << "silence between";
}
