// The tree-to-mirror half of PadParameters: how each mirrored property is converted into
// the value the audio thread reads, and the listener that keeps the mirror current.
#include "model/PadParameters.h"

#include "model/Identifiers.h"
#include "model/PadFields.h"

#include <cmath>

namespace ovra
{
namespace
{
float toFloat(const juce::var& value)
{
    return static_cast<float>(static_cast<double>(value));
}

// These four properties are loaded as one group: loadWholeMirror skips them in its loop and
// loadMirrorFor hands them to loadMultiFilterMirror.
bool isMultiFilterProperty(const juce::Identifier& property)
{
    return property == ids::multiFilterBypass || property == ids::multiFilterMode
           || property == ids::multiFilterCutoff || property == ids::multiFilterResonance;
}
} // namespace

// Rebuilds the mirror from the tree. The loop goes through loadMirrorFor rather than
// loadMirrorField, so a routing property in the table also refreshes the routing word.
void PadParameters::loadWholeMirror()
{
    const ScopedMirrorBatch batch(*this);
    publishSampleId();
    for (const auto& field : padFields())
        if (field.isMirrored() && !isMultiFilterProperty(*field.property))
            loadMirrorFor(*field.property);
    loadMultiFilterMirror();
}

void PadParameters::valueTreePropertyChanged(juce::ValueTree& tree, const juce::Identifier& property)
{
    // ValueTree compares by shared node, not by content, so a different tree with equal properties
    // is still turned away here.
    if (tree != mTree)
        return; // regions, cue points, chains and instruments are not mirrored
    const ScopedMirrorBatch batch(*this);
    loadMirrorFor(property);
}

// Returns false when the property has no table row or its row is not mirrored. The sample id,
// routing and multi-filter cases come before the table lookup because they need more than a single
// field store.
bool PadParameters::loadMirrorFor(const juce::Identifier& property)
{
    if (property == ids::sampleId)
    {
        publishSampleId();
        return true;
    }
    if (property == ids::channelAssignment || property == ids::mixGroup)
    {
        const auto field =
            property == ids::channelAssignment ? PadMirrorField::channelAssignment : PadMirrorField::mixGroup;
        mMirror.storeInt(field, static_cast<int>(mTree.getProperty(property, 0)));
        // While routing is pinned the field is still stored, but the routing word keeps its last
        // value.
        if (!mRoutingPinned)
            publishRoutingFromFields();
        return true;
    }
    if (isMultiFilterProperty(property))
    {
        loadMultiFilterMirror();
        return true;
    }
    const PadField* field = findPadField(property);
    if (field == nullptr || !field->isMirrored())
        return false;
    loadMirrorField(*field);
    return true;
}

void PadParameters::loadMirrorField(const PadField& field)
{
    // A missing property takes the table's absent value, so removing a property resets its mirror
    // field.
    const juce::var value = mTree.getProperty(*field.property, field.absent);
    switch (field.kind)
    {
        case PadFieldKind::boolean:
            mMirror.storeBool(field.mirror, static_cast<bool>(value));
            break;
        case PadFieldKind::number:
        {
            const float number = toFloat(value);
            // Clamping affects the mirror alone; the tree keeps the number as it was written.
            mMirror.storeFloat(field.mirror,
                               field.mirrorClamps ? static_cast<float>(field.clampNumber(number)) : number);
            break;
        }
        case PadFieldKind::integer:
        {
            const int integer = static_cast<int>(value);
            mMirror.storeInt(field.mirror, field.mirrorClamps ? field.clampInteger(integer) : integer);
            break;
        }
        case PadFieldKind::mode:
            mMirror.storeInt(field.mirror, field.modeFromText(value.toString()));
            break;
        case PadFieldKind::text:
            break;
    }
}

// Reloads all four fields even when one changed, inside one batch. It is also called with a batch
// already open, so batches must nest.
void PadParameters::loadMultiFilterMirror()
{
    const ScopedMirrorBatch batch(*this);
    // Each of these needs a row in the field table, since the lookup result is dereferenced
    // directly.
    for (const auto* property : {&ids::multiFilterBypass, &ids::multiFilterMode, &ids::multiFilterCutoff,
                                 &ids::multiFilterResonance})
        loadMirrorField(*findPadField(*property));
}

// Reads both halves from the mirror, not the tree, so a changed channel or group must be stored
// before this call.
void PadParameters::publishRoutingFromFields()
{
    mMirror.storeRoutingWord(PadMirrorSet::makeRoutingWord(mMirror.getInt(PadMirrorField::channelAssignment),
                                                           mMirror.getInt(PadMirrorField::mixGroup)));
}

// An absent id is published as empty text. The block allows one writer, the message thread, so
// this must run there.
void PadParameters::publishSampleId()
{
    mSampleIdBlock.publish(mTree.getProperty(ids::sampleId).toString());
}
} // namespace ovra
