// One pad voice's per-sample work: SSM2044 filter, both Chebyshev stages and the envelope.
#include "dsp/ChebyshevStage.h"
#include "dsp/Ssm2044Filter.h"
#include "dsp/VoiceEnvelope.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace
{
void voiceChainPerSample(benchmark::State& state)
{
    const bool envelopeSweeps = state.range(0) != 0;
    ovra::Ssm2044Filter filter;
    ovra::ChebyshevStage left, right;
    ovra::VoiceEnvelope envelope;
    filter.prepare(26040.0f);
    left.prepare(26040.0);
    right.prepare(26040.0);
    envelope.prepare(26040.0);

    std::vector<float> input(4096);
    for (size_t i = 0; i < input.size(); ++i)
        input[i] = 0.5f * std::sin(0.031f * static_cast<float>(i));

    size_t i = 0;
    float sum = 0.0f;
    for (auto _ : state)
    {
        if (i % 26040 == 0)
        {
            // A new note every second: the filter envelope sweeps (coefficients every sample)
            // for its first 0.3 s unless the amount is 0.
            filter.startNote(false, 1200.0f, 6.0f, envelopeSweeps ? 60.0f : 0.0f);
            for (auto* stage : {&left, &right})
            {
                stage->clearState();
                stage->setPreset(2);
                stage->setBrightness(1.0);
            }
            envelope.setTimes(2, 12, 10, 8, 1.0f);
        }
        const float x = input[i % input.size()];
        float l = 0.0f, r = 0.0f;
        filter.process(x, x, l, r);
        l = left.processSample(l);
        r = right.processSample(r);
        const float g = envelope.next();
        sum += (l + r) * g;
        ++i;
    }
    benchmark::DoNotOptimize(sum);
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}
} // namespace

BENCHMARK(voiceChainPerSample)->Arg(0)->Arg(1);
