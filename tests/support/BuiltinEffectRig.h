#pragma once

#include "effects/EffectFactory.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <vector>

namespace ovra::test
{
// A built-in effect made by the factory, prepared, with helpers that run whole signals
// through it block by block.
struct BuiltinEffectRig
{
    BuiltinEffectRig(EffectType type, double sampleRate = 48000.0, int blockSize = 512)
        : effect(createEffect(type))
        , rate(sampleRate)
        , block(blockSize)
    {
        effect->prepare(rate, block);
    }

    // Sets a parameter by id (as the effects controller does) and snaps it with reset, so the
    // next block runs at the value without a glide.
    void set(const juce::String& id, float value, bool snap = true)
    {
        const auto& table = effect->getParameterTable();
        for (size_t i = 0; i < table.size(); ++i)
            if (table[i].id == id)
            {
                effect->setValue(static_cast<int>(i), value);
                effect->setParameter(static_cast<int>(i), value);
            }
        if (snap)
            effect->reset();
    }

    // Runs a stereo signal (the same samples on both channels unless right is given) in
    // blocks and returns channel 0 (and fills rightOut when given).
    std::vector<float> run(const std::vector<float>& left, const std::vector<float>* right = nullptr,
                           std::vector<float>* rightOut = nullptr,
                           const std::vector<float>* sidechain = nullptr)
    {
        std::vector<float> out(left.size());
        if (rightOut != nullptr)
            rightOut->assign(left.size(), 0.0f);
        juce::AudioBuffer<float> buffer(2, block);
        for (size_t start = 0; start < left.size(); start += static_cast<size_t>(block))
        {
            const int n = static_cast<int>(std::min<size_t>(static_cast<size_t>(block), left.size() - start));
            for (int i = 0; i < n; ++i)
            {
                buffer.setSample(0, i, left[start + static_cast<size_t>(i)]);
                buffer.setSample(1, i, (right != nullptr ? *right : left)[start + static_cast<size_t>(i)]);
            }
            effect->process(buffer, n, transport, sidechain != nullptr ? sidechain->data() + start : nullptr);
            for (int i = 0; i < n; ++i)
            {
                out[start + static_cast<size_t>(i)] = buffer.getSample(0, i);
                if (rightOut != nullptr)
                    (*rightOut)[start + static_cast<size_t>(i)] = buffer.getSample(1, i);
            }
        }
        return out;
    }

    std::vector<float> sine(double frequency, float amplitude, double seconds) const
    {
        std::vector<float> x(static_cast<size_t>(seconds * rate));
        for (size_t i = 0; i < x.size(); ++i)
            x[i] = amplitude * static_cast<float>(std::sin(6.283185307179586 * frequency * double(i) / rate));
        return x;
    }

    std::unique_ptr<Effect> effect;
    // Handed to every block when set (the tempo and position of a playing transport).
    const EffectTransportInfo* transport = nullptr;
    double rate;
    int block;
};

// Peak and RMS of the tail of a signal (from sample `from` on).
inline float tailPeak(const std::vector<float>& x, size_t from)
{
    float p = 0.0f;
    for (size_t i = from; i < x.size(); ++i)
        p = std::max(p, std::abs(x[i]));
    return p;
}

inline double tailRms(const std::vector<float>& x, size_t from)
{
    double sum = 0.0;
    for (size_t i = from; i < x.size(); ++i)
        sum += double(x[i]) * x[i];
    return x.size() > from ? std::sqrt(sum / double(x.size() - from)) : 0.0;
}
} // namespace ovra::test
