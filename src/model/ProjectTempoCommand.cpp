/*
 * Applies the new tempo on perform and the old one on undo through one stored function; if that
 * function is empty, both report failure and change nothing.
 */
#include "model/ProjectTempoCommand.h"

namespace ovra
{
ProjectTempoCommand::ProjectTempoCommand(std::function<void(double)> apply, double oldBpm, double newBpm)
    : mApply(std::move(apply))
    , mOld(oldBpm)
    , mNew(newBpm)
{
}

bool ProjectTempoCommand::perform()
{
    if (!mApply)
        return false;
    mApply(mNew);
    return true;
}

bool ProjectTempoCommand::undo()
{
    if (!mApply)
        return false;
    mApply(mOld);
    return true;
}
} // namespace ovra
