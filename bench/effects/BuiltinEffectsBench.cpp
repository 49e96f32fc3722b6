// Cost of the built-in effects on 512-sample stereo blocks at 48 kHz with every parameter
// moving, as a share of one core's real-time budget (budget_share: 1.0 = the whole 10.7 ms
// of a block). Each effect alone, then the fifteen of this family in one chain and all 27.
#include "effects/EffectChain.h"
#include "effects/EffectFactory.h"
#include "model/Identifiers.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>

namespace
{
constexpr int builtinBlock = 512;
constexpr double builtinRate = 48000.0;
// 512 / 48000 is about 0.01067 s; builtinRate is a double, so the division is not truncated.
constexpr double blockSeconds = builtinBlock / builtinRate;

// Effect type numbers in the order in which they fill the chain's slots, so type 23 follows type
// 7.
const int fifteen[] = {1, 2, 3, 4, 5, 6, 7, 23, 24, 25, 26, 8, 9, 10, 11};

void fillSignal(juce::AudioBuffer<float>& buffer, int block)
{
    for (int ch = 0; ch < 2; ++ch)
    {
        float* out = buffer.getWritePointer(ch);
        // The block number carries the phase on, so block 1 starts at sample 512 and the sine has
        // no jump at block edges. The second channel is one radian ahead.
        for (int i = 0; i < builtinBlock; ++i)
            out[i] = 0.4f * std::sin(0.013f * float(block * builtinBlock + i) + float(ch));
    }
}

void moveParameters(ovra::Effect& effect, int block)
{
    const auto& table = effect.getParameterTable();
    for (int i = 0; i < effect.getParamCount(); ++i)
    {
        const auto& d = table[static_cast<size_t>(i)];
        // Swings between 0 and 1, which keeps the value below within the parameter's own range.
        // Parameter 0 starts at 0.5, the middle, and each further one is a radian ahead, so they
        // do not move together. One swing takes about 126 blocks.
        const float phase = 0.5f + 0.5f * std::sin(0.05f * float(block) + float(i));
        effect.setValue(i, d.minValue + phase * (d.maxValue - d.minValue));
    }
}

// Runs blocks and reports the mean share of the block's real-time budget.
template <typename Step>
void runBlocks(benchmark::State& state, Step&& step)
{
    juce::AudioBuffer<float> buffer(2, builtinBlock);
    int block = 0;
    double seconds = 0.0;
    for (auto _ : state)
    {
        // The buffer is processed in place, so it needs a new signal for each block; the pause
        // keeps that out of the benchmark's own time.
        state.PauseTiming();
        fillSignal(buffer, block);
        state.ResumeTiming();
        // A second measurement around the step alone, since budget_share is worked out here and
        // not by the library.
        const auto start = std::chrono::steady_clock::now();
        step(buffer, block);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        benchmark::DoNotOptimize(buffer.getReadPointer(0));
        ++block;
    }
    // Mean time per block over the block's length: 0.107 ms per block gives about 0.01. The lower
    // limit of 1 prevents a division by zero when no iteration ran.
    state.counters["budget_share"] =
        seconds / double(std::max<int64_t>(state.iterations(), 1)) / blockSeconds;
}

void effectAlone(benchmark::State& state)
{
    const auto type = static_cast<ovra::EffectType>(state.range(0));
    auto effect = ovra::createEffect(type);
    effect->prepare(builtinRate, builtinBlock);
    // A constant signal of 0.3, one value per sample of the block, handed to every effect as the
    // last argument of process.
    std::vector<float> key(builtinBlock, 0.3f);
    state.SetLabel(ovra::effectIdFromType(static_cast<int>(type)).toStdString());
    runBlocks(state,
              [&](juce::AudioBuffer<float>& buffer, int block)
              {
                  // Moving the parameters happens inside the timed step, so the cost of setting
                  // them is part of the reported share.
                  moveParameters(*effect, block);
                  effect->process(buffer, builtinBlock, nullptr, key.data());
              });
}

void chainOf(benchmark::State& state, const std::vector<int>& types)
{
    juce::ValueTree tree(ovra::ids::effectChain);
    // Types after the sixteenth are dropped here, and the loop in the step below uses the same
    // limit.
    for (size_t k = 0; k < types.size() && k < 16; ++k)
    {
        juce::ValueTree slot(ovra::ids::effectSlot);
        slot.setProperty(ovra::ids::effectType, ovra::effectIdFromType(types[k]), nullptr);
        // Instance ids start at 1, so the effect in slot k is found again below as k + 1.
        slot.setProperty(ovra::ids::effectInstanceId, static_cast<juce::int64>(k + 1), nullptr);
        slot.setProperty(ovra::ids::slotIndex, static_cast<int>(k), nullptr);
        tree.appendChild(slot, nullptr);
    }
    ovra::EffectChain chain;
    chain.setTree(tree);
    // The chain takes the block length first and the rate second, the reverse of the order used
    // for a single effect in effectAlone.
    chain.prepare(builtinBlock, builtinRate);
    runBlocks(state,
              [&](juce::AudioBuffer<float>& buffer, int block)
              {
                  for (size_t k = 0; k < types.size() && k < 16; ++k)
                      if (auto* effect = chain.findEffect(static_cast<int64_t>(k + 1)))
                          moveParameters(*effect, block);
                  chain.process(buffer, builtinBlock, 0, nullptr);
              });
}
} // namespace

static void builtinEffectBlock(benchmark::State& state)
{
    effectAlone(state);
}
BENCHMARK(builtinEffectBlock)->DenseRange(1, 28)->Unit(benchmark::kMicrosecond);

static void fifteenEffectChainBlock(benchmark::State& state)
{
    chainOf(state, std::vector<int>(std::begin(fifteen), std::end(fifteen)));
}
BENCHMARK(fifteenEffectChainBlock)->Unit(benchmark::kMicrosecond);

// A chain holds 16 slots: the 27 built-in types run as two chains in series.
static void allBuiltinEffectsBlock(benchmark::State& state)
{
    // Numbers 1 to 28 without 22 make 27 types: first gets the 14 types 1 to 14, second the 13
    // that remain.
    std::vector<int> first, second;
    for (int type = 1; type <= 28; ++type)
        if (type != 22)
            (first.size() < 14 ? first : second).push_back(type);
    // Two separately built trees, because copies of one ValueTree share the same node and every
    // slot would land in both chains.
    juce::ValueTree trees[2] = {juce::ValueTree(ovra::ids::effectChain),
                                juce::ValueTree(ovra::ids::effectChain)};
    ovra::EffectChain chains[2];
    for (int c = 0; c < 2; ++c)
    {
        const auto& types = c == 0 ? first : second;
        for (size_t k = 0; k < types.size(); ++k)
        {
            juce::ValueTree slot(ovra::ids::effectSlot);
            slot.setProperty(ovra::ids::effectType, ovra::effectIdFromType(types[k]), nullptr);
            // Ids start again at 1 in the second chain, so an id is unique only within its chain.
            slot.setProperty(ovra::ids::effectInstanceId, static_cast<juce::int64>(k + 1), nullptr);
            trees[c].appendChild(slot, nullptr);
        }
        chains[c].setTree(trees[c]);
        chains[c].prepare(builtinBlock, builtinRate);
    }
    runBlocks(state,
              [&](juce::AudioBuffer<float>& buffer, int block)
              {
                  // Both chains work on the same buffer, so the second processes the output of the
                  // first and the reported share covers the two together.
                  for (auto& chain : chains)
                  {
                      // The second chain has 13 slots and none with id 14, which the null check
                      // skips.
                      for (int64_t id = 1; id <= 14; ++id)
                          if (auto* effect = chain.findEffect(id))
                              moveParameters(*effect, block);
                      chain.process(buffer, builtinBlock, 0, nullptr);
                  }
              });
}
BENCHMARK(allBuiltinEffectsBlock)->Unit(benchmark::kMicrosecond);
