/*
 * Writes one of two stored preset and brightness pairs to the resolved pad, the new one for
 * perform and the old one for undo, both through the same write path.
 */
#include "model/ChebyshevSeedCommand.h"

#include "model/PadParameters.h"

namespace ovra
{
ChebyshevSeedCommand::ChebyshevSeedCommand(std::function<void()> onChanged, IPadManager* padManager,
                                           PadParamTarget target, Seed oldSeed, Seed newSeed)
    : mOnChanged(std::move(onChanged))
    , mPadManager(padManager)
    , mTarget(target)
    , mOld(oldSeed)
    , mNew(newSeed)
{
}

bool ChebyshevSeedCommand::perform()
{
    write(mNew);
    return true;
}

bool ChebyshevSeedCommand::undo()
{
    write(mOld);
    return true;
}

void ChebyshevSeedCommand::write(const Seed& seed)
{
    if (auto* pad = mTarget.resolve(mPadManager); pad != nullptr)
    {
        const PadParameters::ScopedMirrorBatch batch(*pad);
        pad->setChebyshevPreset(seed.preset);
        pad->setChebyshevBrightness(seed.brightness);
    }
    // Runs even when no pad was resolved, after both values are written.
    if (mOnChanged)
        mOnChanged();
}
} // namespace ovra
