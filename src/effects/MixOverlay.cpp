/*
 * Keeps a mix's chains in maps by pad and group number, and its strips in fixed arrays. Lookups
 * answer a missing chain with null and a strip index out of range with neutral values.
 */
#include "effects/MixOverlay.h"

#include <algorithm>

namespace ovra
{
namespace
{
// Returned by reference, so it has to outlive the call.
const StripValues neutralStrip{};
} // namespace

MixOverlay::MixOverlay(uint64_t serial)
    : mSerial(serial)
{
}

// The explicit clearing keeps the order independent of how the members are declared.
MixOverlay::~MixOverlay()
{
    mGroupChains.clear();
    mPadChains.clear();
    mMasterChain.reset();
}

EffectChain* MixOverlay::findPadChain(int pad) const noexcept
{
    // Uses find because operator[] would insert an entry, and so allocate, for a pad without a
    // chain.
    const auto found = mPadChains.find(pad);
    return found != mPadChains.end() ? found->second.get() : nullptr;
}

EffectChain* MixOverlay::findGroupChain(int group) const noexcept
{
    const auto found = mGroupChains.find(group);
    return found != mGroupChains.end() ? found->second.get() : nullptr;
}

const StripValues& MixOverlay::getStrip(int index) const noexcept
{
    if (index < 0 || index >= numStrips)
        return neutralStrip;
    return mStrips[static_cast<size_t>(index)];
}

bool MixOverlay::isPresent(int index) const noexcept
{
    return index >= 0 && index < numStrips && mPresent[static_cast<size_t>(index)];
}

void MixOverlay::setStrips(const std::array<StripValues, numStrips>& strips,
                           const std::array<bool, numStrips>& present)
{
    mStrips = strips;
    mPresent = present;
    mHasStripContent = std::any_of(present.begin(), present.end(), [](bool p) { return p; });
}

void MixOverlay::fileChain(int scope, int index, std::unique_ptr<EffectChain> chain)
{
    switch (scope)
    {
        case 0:
            // The assignment destroys a chain already held under this index.
            mPadChains[index] = std::move(chain);
            break;
        case 1:
            mGroupChains[index] = std::move(chain);
            break;
        case 2:
            mMasterChain = std::move(chain);
            break;
        default:
            break; // destroyed here
    }
}
} // namespace ovra
