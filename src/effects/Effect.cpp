/*
 * Holds an effect's parameter values in a fixed array of atomics beside their descriptor table,
 * and carries them to the smoothers and to and from the saved node. The table has to be installed
 * before prepare or loadState, because its count bounds the loops in both. Loading stores each
 * value and then calls the setParameter hook, and passes the decoded blob on last. A blob text
 * that fails decoding is held as it is until a load replaces it, and saving prefers it to the
 * effect's own blob.
 */
#include "effects/Effect.h"

#include "model/Identifiers.h"

#include <algorithm>
#include <cmath>
#include <iostream>

namespace ovra
{
Effect::Effect() = default;

Effect::~Effect() = default;

bool Effect::isParameterEnabled(int index) const
{
    (void)index;
    return true;
}

void Effect::prepare(double sampleRate, int maxBlockSize)
{
    mSampleRate = sampleRate;
    mMaxBlockSize = maxBlockSize;
    for (int i = 0; i < mParamCount; ++i)
    {
        auto& s = mSmoothers[static_cast<size_t>(i)];
        // Without a usable rate the values jump instead of gliding.
        if (sampleRate > 0.0)
            s.reset(sampleRate, smoothingSeconds);
        else
            s.reset(0);
        // Must follow reset, which leaves the smoother at its former target rather than at the
        // parameter's present value.
        s.setCurrentAndTargetValue(getValue(i));
    }
    reseedNoise();
}

// Pure virtual but defined, so overrides call it by its qualified name. Ramp lengths set by
// prepare stay as they are.
void Effect::clearBuffers() noexcept
{
    for (int i = 0; i < mParamCount; ++i)
        mSmoothers[static_cast<size_t>(i)].setCurrentAndTargetValue(getValue(i));
    reseedNoise();
}

void Effect::reseedNoise() noexcept
{
    // The seed's two halves are folded into 32 bits. The OR with a nonzero constant keeps the
    // state from being zero, which xorshift would map to zero forever.
    mNoiseState =
        (static_cast<uint32_t>(mNoiseSeed >> 32) ^ static_cast<uint32_t>(mNoiseSeed)) | noiseStateBase;
}

void Effect::setStateBlob(const juce::MemoryBlock& blob)
{
    (void)blob;
}

void Effect::setParameter(int index, float value)
{
    (void)index;
    (void)value;
}

void Effect::setParameterTable(EffectParamTable table)
{
    mParams = std::move(table);
    // Descriptors past maxParams stay in the table but have no value or smoother: getValue gives 0
    // for them and setValue ignores them.
    mParamCount = std::min(static_cast<int32_t>(mParams.size()), static_cast<int32_t>(maxParams));
    for (int i = 0; i < maxParams; ++i)
        mValues[static_cast<size_t>(i)].store(
            i < mParamCount ? mParams[static_cast<size_t>(i)].defaultValue : 0.0f, std::memory_order_relaxed);
}

float Effect::getValue(int index) const noexcept
{
    if (index < 0 || index >= mParamCount)
        return 0.0f;
    return mValues[static_cast<size_t>(index)].load(std::memory_order_relaxed);
}

void Effect::setValue(int index, float value) noexcept
{
    if (index < 0 || index >= mParamCount)
        return;
    mValues[static_cast<size_t>(index)].store(value, std::memory_order_relaxed);
}

int Effect::firstIndexWithId(const juce::String& id) const noexcept
{
    for (int k = 0; k < mParamCount; ++k)
        if (mParams[static_cast<size_t>(k)].id == id)
            return k;
    return -1;
}

float Effect::getValueById(const juce::String& id) const noexcept
{
    // An unknown id arrives as index -1, which getValue's range check turns into 0.
    return getValue(firstIndexWithId(id));
}

void Effect::updateSmoothingTargets() noexcept
{
    for (int i = 0; i < mParamCount; ++i)
        mSmoothers[static_cast<size_t>(i)].setTargetValue(getValue(i));
}

float Effect::nextNoise() noexcept
{
    uint32_t x = mNoiseState;
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    mNoiseState = x;
    // Scales by 2 to the power -31 and shifts down by 1, so a state of 2147483648 gives 0 and
    // 3221225472 gives 0.5. The product is taken in double because a float cannot hold every
    // 32-bit integer.
    return static_cast<float>(static_cast<double>(x) * (1.0 / 2147483648.0) - 1.0);
}

void Effect::saveState(juce::ValueTree& effectNode) const
{
    juce::ValueTree params(ids::effectParams);
    for (int i = 0; i < mParamCount; ++i)
    {
        // Two descriptors sharing an id store the value of the first one.
        const auto& id = mParams[static_cast<size_t>(i)].id;
        if (id.isEmpty())
            continue;
        const int k = firstIndexWithId(id);
        params.setProperty(juce::Identifier(id), static_cast<double>(getValue(k)), nullptr);
    }

    if (effectNode.isValid())
    {
        // The old child goes as a whole, so values of parameters the table no longer has do not
        // linger.
        const auto old = effectNode.getChildWithName(ids::effectParams);
        if (old.isValid())
            effectNode.removeChild(old, nullptr);
        effectNode.appendChild(params, nullptr);
    }

    const auto blob = getStateBlob();
    // The kept text comes first, otherwise saving would overwrite it with the effect's present
    // state. With neither text nor blob the property is removed, so that a later load finds no
    // outdated state.
    if (mUndecodedState.isNotEmpty())
        effectNode.setProperty(ids::opaqueState, mUndecodedState, nullptr);
    else if (blob.getSize() > 0)
        effectNode.setProperty(ids::opaqueState, blob.toBase64Encoding(), nullptr);
    else
        effectNode.removeProperty(ids::opaqueState, nullptr);
}

// Parameters without a stored property keep their values. No smoother is touched here: the loaded
// values reach them at the next prepare, clearBuffers or updateSmoothingTargets.
void Effect::loadState(const juce::ValueTree& effectNode)
{
    if (!effectNode.isValid())
        return;

    const auto params = effectNode.getChildWithName(ids::effectParams);
    if (params.isValid())
    {
        for (int i = 0; i < mParamCount; ++i)
        {
            const auto& id = mParams[static_cast<size_t>(i)].id;
            if (id.isEmpty())
                continue;
            const juce::Identifier property(id);
            if (!params.hasProperty(property))
                continue;
            float value = static_cast<float>(static_cast<double>(params.getProperty(property)));
            // A value that is not a number would reach the signal as NaN: the parameter
            // keeps what it has.
            if (std::isnan(value))
                continue;
            // With ids a, b, a, the third pass resolves to index 0 again, so the first
            // descriptor's range applies and index 2 keeps its value.
            const int k = firstIndexWithId(id);
            const auto& d = mParams[static_cast<size_t>(k)];
            if (value < d.minValue)
                value = d.minValue;
            if (value > d.maxValue)
                value = d.maxValue;
            setValue(k, value);
            // Runs after the value is stored, so an override that calls getValue sees the clamped
            // one.
            setParameter(k, value);
        }
    }

    if (!effectNode.hasProperty(ids::opaqueState))
    {
        // A node without the property ends the hold on an earlier damaged text. setStateBlob is
        // not called, so the effect's own state stays.
        mUndecodedState = {};
        return;
    }
    const auto text = effectNode.getProperty(ids::opaqueState).toString();
    juce::MemoryBlock blob;
    if (!decodeStateText(text, blob))
    {
        // A damaged text changes nothing: the effect keeps its state and the text is written
        // back unchanged by the next save.
        std::cerr << "[Ovra:Effects] Ignoring a damaged opaqueState of an effect of type " << getType()
                  << "\n";
        mUndecodedState = text;
        return;
    }
    mUndecodedState = {};
    setStateBlob(blob);
}

bool Effect::decodeStateText(const juce::String& text, juce::MemoryBlock& blob)
{
    // The form MemoryBlock::toBase64Encoding writes: the decimal byte count, a full stop, then
    // exactly (8 * count + 5) / 6 characters of its alphabet. Checked in one pass before
    // anything is allocated, so that a damaged count cannot ask for gigabytes.
    auto p = text.getCharPointer();
    uint64_t count = 0;
    int digits = 0;
    for (;; ++digits)
    {
        const auto c = p.getAndAdvance();
        if (c == '.')
            break;
        // A text without a full stop ends here too, since its terminating zero is not a digit.
        // Nine digits at most keep the count below a billion, far from overflow.
        if (c < '0' || c > '9' || digits >= 9)
            return false; // no count, a sign, a stranger or a count far too large
        count = count * 10 + static_cast<uint64_t>(c - '0');
    }
    if (digits == 0 || count > maxStateBytes)
        return false;
    // Each character carries six bits, rounded up: 1 byte takes 13 / 6 = 2 characters, 3 bytes
    // take 29 / 6 = 4.
    const uint64_t expectedChars = (8 * count + 5) / 6;
    uint64_t chars = 0;
    for (auto c = p.getAndAdvance(); c != 0; c = p.getAndAdvance())
    {
        const bool inAlphabet = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                                c == '.' || c == '+';
        // Stops at the first surplus character, so an overlong text is not read to its end.
        if (!inAlphabet || ++chars > expectedChars)
            return false;
    }
    if (chars != expectedChars)
        return false;
    return blob.fromBase64Encoding(text);
}
} // namespace ovra
