// The turntable deck with its mixer open: the deck voice, both channel equalisers with
// moving knobs, upfaders and crossfader, one 512-sample block at the 26040 Hz machine rate.
// Reported as the share of the real-time budget that one core uses ("budget_share").
#include "engine/TurntableDeck.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace
{
// Gives the deck the same sound and neutral pitch for whichever pad it asks about, so the
// measurement needs no engine.
class BenchHost : public ovra::TurntableDeck::Host
{
public:
    // Eight seconds at the machine rate, 208,320 samples, with the second channel at twice the
    // frequency of the first.
    BenchHost()
        : mSound(2, 26040 * 8)
    {
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < mSound.getNumSamples(); ++i)
                mSound.setSample(ch, i, static_cast<float>(0.5 * std::sin(i * 0.011 * (ch + 1))));
    }
    bool findPadSound(int, const juce::AudioBuffer<float>*& sound, double& rate) noexcept override
    {
        // The deck receives a pointer into this host, which is declared before the deck in the
        // benchmark and so outlives it.
        sound = &mSound;
        rate = 26040.0;
        return true;
    }
    // Only the pitch is written; the other settings keep the values the caller passed in.
    void readPadVoiceParams(int, float& pitch, ovra::VoiceRenderer::EnvelopeSteps&,
                            ovra::VoiceRenderer::FilterSettings&,
                            ovra::VoiceRenderer::PlaybackSettings&) noexcept override
    {
        pitch = 0.0f;
    }
    bool sevenBitPitch() const noexcept override { return true; }
    void deckTookPad(int) noexcept override {}

private:
    juce::AudioBuffer<float> mSound;
};
} // namespace

static void turntableDeckMixerBlock(benchmark::State& state)
{
    constexpr double rate = 26040.0;
    constexpr int blockSize = 512;
    BenchHost host;
    ovra::TurntableDeck deck;
    deck.setDeckPad(0);
    deck.setMotorOn(true);
    deck.setMixerOn(true);
    deck.setWowDepth(0.05f);
    deck.prepareVoice(blockSize, rate);
    deck.prepareMixer(rate, 8192);

    juce::AudioBuffer<float> out(2, blockSize);
    int64_t block = 0;
    for (auto _ : state)
    {
        // Each block starts from the same level instead of what the previous render left behind.
        for (int ch = 0; ch < 2; ++ch)
            juce::FloatVectorOperations::fill(out.getWritePointer(ch), 0.1f, blockSize);
        // The periods 2, 3 and 17 share no factor, so the combination repeats only after 102
        // blocks. Block 20 sets indices 0 and 2 to 3/17.
        deck.setEq(static_cast<int>(block % 2), static_cast<int>(block % 3),
                   static_cast<float>(block % 17) / 17.0f);
        deck.setCrossfader(static_cast<float>(block % 100) / 100.0f);
        ++block;
        deck.render(out.getArrayOfWritePointers(), 2, blockSize, host);
        benchmark::DoNotOptimize(out.getReadPointer(0));
    }

    const double budgetSeconds = blockSize / rate;
    // The inverted rate is elapsed time divided by audio time. 1000 blocks hold about 19.7 s of
    // audio, so rendering them in 0.197 s reports 0.01.
    state.counters["budget_share"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * budgetSeconds,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
// UseRealTime also makes the counter divide by wall time instead of CPU time.
BENCHMARK(turntableDeckMixerBlock)->Unit(benchmark::kMicrosecond)->UseRealTime();
