#include "model/PadParameterMirror.h"

namespace ovra
{
namespace
{
// The values a mirror holds before it has loaded any tree: the pad defaults, and the
// absent values of the optional properties.
uint32_t initialWord(PadMirrorField field) noexcept
{
    const auto f = [](float v) { return std::bit_cast<uint32_t>(v); };
    const auto i = [](int32_t v) { return static_cast<uint32_t>(v); };
    switch (field)
    {
        case PadMirrorField::volume:
            return f(1.0f);
        case PadMirrorField::filterCutoff:
            return f(500.0f);
        case PadMirrorField::filterResonance:
            return f(3.2f);
        case PadMirrorField::filterEnvAmount:
            return f(100.0f);
        case PadMirrorField::ssm2044Bypass:
        case PadMirrorField::chebyshevBypass:
        case PadMirrorField::multiFilterBypass:
            return 1u;
        case PadMirrorField::chebyshevPreset:
            return i(1);
        case PadMirrorField::chebyshevBrightness:
            return f(1.0f);
        case PadMirrorField::multiFilterCutoff:
            return f(1000.0f);
        case PadMirrorField::multiFilterResonance:
            return f(0.707f);
        case PadMirrorField::decayTime:
            return i(31);
        case PadMirrorField::endPoint:
        case PadMirrorField::stripFader:
            return f(1.0f);
        case PadMirrorField::coarseEndFader:
        case PadMirrorField::fineEndFader:
            return i(127);
        case PadMirrorField::padMidiNote:
        case PadMirrorField::padMidiVelocityFixed:
            return i(-1);
        case PadMirrorField::padMidiChannel:
            return i(1);
        default:
            return 0u; // 0, 0.0f and false share the all-zero word
    }
}
} // namespace

PadParameterMirror::PadParameterMirror() noexcept
{
    for (std::size_t k = 0; k < numPadMirrorFields; ++k)
        mWords[k].store(initialWord(static_cast<PadMirrorField>(k)), std::memory_order_relaxed);
}

bool PadParameterMirror::readSet(PadMirrorSet& out, int maxAttempts) const noexcept
{
    PadMirrorSet copy;
    for (int attempt = 0; attempt < maxAttempts; ++attempt)
    {
        const uint32_t before = mSequence.load(std::memory_order_acquire);
        if ((before & 1u) != 0)
            continue; // a write batch is in progress
        // Acquire loads keep the second look at the counter after the copy: a value
        // stored after the counter went odd makes that look see the change.
        for (std::size_t k = 0; k < numPadMirrorFields; ++k)
            copy.words[k] = mWords[k].load(std::memory_order_acquire);
        copy.routingWord = mRoutingWord.load(std::memory_order_acquire);
        if (mSequence.load(std::memory_order_relaxed) == before)
        {
            copy.sequence = before;
            out = copy;
            return true;
        }
    }
    return false;
}

void PadParameterMirror::beginWrite() noexcept
{
    if (mWriteDepth++ > 0)
        return;
    const uint32_t current = mSequence.load(std::memory_order_relaxed);
    mSequence.store(current + 1u, std::memory_order_relaxed);
}

void PadParameterMirror::endWrite() noexcept
{
    if (mWriteDepth <= 0 || --mWriteDepth > 0)
        return;
    const uint32_t current = mSequence.load(std::memory_order_relaxed);
    mSequence.store(current + 1u, std::memory_order_release);
}

void PadParameterMirror::storeWord(PadMirrorField field, uint32_t value) noexcept
{
    // Release stores: a reader that sees this value also sees the odd counter before it.
    if (mWriteDepth > 0)
    {
        word(field).store(value, std::memory_order_release);
        return;
    }
    const ScopedWrite batch(*this);
    word(field).store(value, std::memory_order_release);
}

void PadParameterMirror::storeFloat(PadMirrorField field, float value) noexcept
{
    storeWord(field, std::bit_cast<uint32_t>(value));
}

void PadParameterMirror::storeInt(PadMirrorField field, int32_t value) noexcept
{
    storeWord(field, static_cast<uint32_t>(value));
}

void PadParameterMirror::storeBool(PadMirrorField field, bool value) noexcept
{
    storeWord(field, value ? 1u : 0u);
}

void PadParameterMirror::storeRoutingWord(uint64_t routing) noexcept
{
    const ScopedWrite batch(*this);
    mRoutingWord.store(routing, std::memory_order_release);
}
} // namespace ovra
