// The effect load of the engine's worst-case scene, without voices or mixing: 32 pad chains
// (a filter whose cutoff moves every block, a compressor in Manual mode), 32 group chains (a
// gate keyed by a pad, a graphic EQ) and the master chain (560 EQ at mix 0.5,
// over-compensator, limiter), on 512-sample stereo blocks at 48 kHz. budget_share is the
// share of one core's real-time budget.
#include "effects/EffectChain.h"
#include "effects/builtin/CompressorEffect.h"
#include "effects/builtin/FilterEffect.h"
#include "realtime/SidechainKeyBus.h"
#include "model/Identifiers.h"

#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <cmath>
#include <memory>

namespace
{
constexpr int chainsBlock = 512;
constexpr double chainsRate = 48000.0;

// Slot ids need to be unique only within one chain: renderBlock finds each pad's filter as id 1,
// and the gates and the master EQ use 1 as well. The cast to juce::int64 picks one juce::var
// constructor, as int64_t can be a different 64-bit type on some platforms.
juce::ValueTree slot(const char* type, int64_t id, double wetDry = 1.0)
{
    juce::ValueTree node(ovra::ids::effectSlot);
    node.setProperty(ovra::ids::effectType, type, nullptr);
    node.setProperty(ovra::ids::effectInstanceId, static_cast<juce::int64>(id), nullptr);
    node.setProperty(ovra::ids::wetDry, wetDry, nullptr);
    return node;
}

// The node is passed by value, but a ValueTree is a handle to shared data, so the property lands
// in the caller's slot. The parameter child is created on first use.
void setParam(juce::ValueTree node, const char* id, double value)
{
    node.getOrCreateChildWithName(ovra::ids::effectParams, nullptr).setProperty(id, value, nullptr);
}

struct Scene
{
    Scene()
    {
        bus.prepare(chainsBlock);
        // A default-constructed ValueTree is invalid and takes no children, so every chain tree
        // gets its type before slots are appended.
        for (auto& tree : padTrees)
            tree = juce::ValueTree(ovra::ids::effectChain);
        for (auto& tree : groupTrees)
            tree = juce::ValueTree(ovra::ids::effectChain);
        for (int pad = 0; pad < 32; ++pad)
        {
            auto filter = slot("filter", 1);
            auto compressor = slot("qorx160Compressor", 2);
            setParam(compressor, "mode", 1.0); // Manual
            padTrees[size_t(pad)].appendChild(filter, nullptr);
            padTrees[size_t(pad)].appendChild(compressor, nullptr);
            setUp(pads[size_t(pad)], padTrees[size_t(pad)]);
        }
        for (int group = 0; group < 32; ++group)
        {
            auto gate = slot("gate", 1);
            // Group 5 is keyed by "pad:5", the same index renderBlock passes to addKey for that
            // pad.
            gate.setProperty(ovra::ids::sidechainSource, "pad:" + juce::String(group), nullptr);
            groupTrees[size_t(group)].appendChild(gate, nullptr);
            groupTrees[size_t(group)].appendChild(slot("graphicEq", 2), nullptr);
            setUp(groups[size_t(group)], groupTrees[size_t(group)]);
        }
        masterTree.appendChild(slot("qor560Eq", 1, 0.5), nullptr);
        masterTree.appendChild(slot("overCompensator", 2), nullptr);
        masterTree.appendChild(slot("limiter", 3), nullptr);
        setUp(master, masterTree);
        buffer.setSize(2, chainsBlock);
    }

    // The bus and the finished tree are handed over before prepare, so callers append all slots
    // first.
    void setUp(ovra::EffectChain& chain, const juce::ValueTree& tree)
    {
        chain.setSidechainBus(&bus);
        chain.setTree(tree);
        chain.prepare(chainsBlock, chainsRate);
    }

    // The sample index counts on across blocks, so the sine does not restart at each one. Sources
    // fall into five pitches: source 7 gives 1 + 7 % 5 = 3, a step of 0.06 radians per sample.
    // Both channels get the same signal.
    void fill(int block, int source)
    {
        for (int ch = 0; ch < 2; ++ch)
        {
            float* out = buffer.getWritePointer(ch);
            for (int i = 0; i < chainsBlock; ++i)
                out[i] = 0.3f * std::sin(0.02f * float(block * chainsBlock + i) * float(1 + source % 5));
        }
    }

    // Pads run before groups because the gates are keyed by what the pads add to the bus in this
    // block. All chains share one buffer, so it is refilled before each of them.
    void renderBlock(int block)
    {
        bus.beginBlock();
        for (int pad = 0; pad < 32; ++pad)
        {
            auto* filter = pads[size_t(pad)].findEffect(1);
            // The cutoff swings between 200 and 1800. Adding the pad index to the phase gives the
            // pads different values in the same block.
            filter->setValue(ovra::FilterEffect::cutoffParam,
                             1000.0f + 800.0f * std::sin(0.1f * float(block) + float(pad)));
            fill(block, pad);
            pads[size_t(pad)].process(buffer, chainsBlock, 0, nullptr);
            // The key is taken after process, so a gate follows the pad's processed sound, not the
            // raw sine.
            bus.addKey(pad, buffer.getReadPointer(0), buffer.getReadPointer(1), 0, chainsBlock);
        }
        for (auto& group : groups)
        {
            fill(block, 3);
            group.process(buffer, chainsBlock, 0, nullptr);
        }
        fill(block, 1);
        master.process(buffer, chainsBlock, 0, nullptr);
        bus.endBlock();
    }

    // Declared before the chains, so it is destroyed after them; they were given its address in
    // setUp.
    ovra::SidechainKeyBus bus;
    std::array<juce::ValueTree, 32> padTrees{}, groupTrees{};
    juce::ValueTree masterTree{ovra::ids::masterEffects};
    std::array<ovra::EffectChain, 32> pads, groups;
    ovra::EffectChain master;
    juce::AudioBuffer<float> buffer;
};
} // namespace

static void worstCaseEffectChainsBlock(benchmark::State& state)
{
    auto scene = std::make_unique<Scene>();
    int block = 0;
    double seconds = 0.0;
    for (auto _ : state)
    {
        const auto start = std::chrono::steady_clock::now();
        scene->renderBlock(block++);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        benchmark::DoNotOptimize(scene->buffer.getReadPointer(0));
    }
    // Mean seconds per block over the block's duration, 512 / 48000 = 10.67 ms: a mean of 1 ms
    // reports about 0.094. The max keeps the divisor above zero.
    state.counters["budget_share"] =
        seconds / double(std::max<int64_t>(state.iterations(), 1)) / (chainsBlock / chainsRate);
}
BENCHMARK(worstCaseEffectChainsBlock)->Unit(benchmark::kMicrosecond);
