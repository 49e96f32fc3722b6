#include "model/SongSteps.h"

#include "model/Identifiers.h"
#include "model/TreeEnsure.h"
#include "model/TreeValues.h"

namespace ovra
{
namespace
{
int repeatCountFrom(int value)
{
    return value < 2 ? 1 : value;
}

template <typename T>
void writeOptional(juce::ValueTree& step, const juce::Identifier& property, const std::optional<T>& value)
{
    if (value.has_value())
        step.setProperty(property, *value, nullptr);
    else
        step.removeProperty(property, nullptr);
}
} // namespace

SongSteps::SongSteps(juce::ValueTree song)
    : mSong(std::move(song))
    , mSteps(ensureChild(mSong, ids::steps))
{
}

StepRecord SongSteps::stepAt(int position) const
{
    if (position < 0 || position >= mSteps.getNumChildren())
        return {};
    return readStep(mSteps.getChild(position));
}

int SongSteps::indexOfStep(int stepId) const
{
    for (int i = 0; i < mSteps.getNumChildren(); ++i)
        if (readInt(mSteps.getChild(i), ids::stepId, -1) == stepId)
            return i;
    return -1;
}

std::optional<StepRecord> SongSteps::findStep(int stepId) const
{
    const int position = indexOfStep(stepId);
    if (position < 0)
        return std::nullopt;
    return readStep(mSteps.getChild(position));
}

bool SongSteps::updateStep(int stepId, StepRecord record)
{
    auto node = mSteps.getChild(indexOfStep(stepId));
    if (!node.isValid())
        return false;
    record.stepId = stepId;
    writeStep(node, record);
    return true;
}

bool SongSteps::removeStep(int stepId)
{
    const int position = indexOfStep(stepId);
    if (position < 0)
        return false;
    mSteps.removeChild(position, nullptr);
    return true;
}

void SongSteps::insertStep(int position, const StepRecord& record)
{
    if (!mSteps.isValid())
        return;
    juce::ValueTree node(ids::step);
    writeStep(node, record);
    mSteps.addChild(node, juce::jlimit(0, mSteps.getNumChildren(), position), nullptr);
}

StepRecord SongSteps::readStep(const juce::ValueTree& step)
{
    StepRecord record;
    record.segmentRef = readInt(step, ids::segmentRef, record.segmentRef);
    record.repeatCount = repeatCountFrom(readInt(step, ids::repeatCount, record.repeatCount));
    record.stepId = readInt(step, ids::stepId, record.stepId);
    if (step.hasProperty(ids::bpmOverride))
        record.bpmOverride = static_cast<double>(step.getProperty(ids::bpmOverride));
    if (step.hasProperty(ids::swingOverride))
        record.swingOverride = static_cast<double>(step.getProperty(ids::swingOverride));
    if (step.hasProperty(ids::transposeOverride))
        record.transposeOverride = readInt(step, ids::transposeOverride, 0);
    if (step.hasProperty(ids::mixRef))
        record.mixRef = readInt(step, ids::mixRef, 0);
    return record;
}

void SongSteps::writeStep(juce::ValueTree& step, const StepRecord& record)
{
    if (!step.isValid())
        return;
    step.setProperty(ids::segmentRef, record.segmentRef, nullptr);
    step.setProperty(ids::repeatCount, repeatCountFrom(record.repeatCount), nullptr);
    step.setProperty(ids::stepId, record.stepId, nullptr);
    writeOptional(step, ids::bpmOverride, record.bpmOverride);
    writeOptional(step, ids::swingOverride, record.swingOverride);
    writeOptional(step, ids::transposeOverride, record.transposeOverride);
    writeOptional(step, ids::mixRef, record.mixRef);
}
} // namespace ovra
