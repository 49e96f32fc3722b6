/*
 * Writes a pad's values into its property tree, from which the tree listener carries the mirrored
 * ones to the other threads. Construction fills the gaps with defaults, loads the whole mirror and
 * only then starts listening. Plain setters are generated from a table; the ones written out by
 * hand remove properties, store modes as text or keep channel and group together. Resets and
 * routing changes hold a mirror batch open, which groups what mirror readers see, while tree
 * listeners still hear of each write separately.
 */
#include "model/PadParameters.h"

#include "model/Identifiers.h"
#include "model/PadFields.h"
#include "model/PadPlayModes.h"

#include <algorithm>
#include <cmath>

namespace ovra
{
namespace
{
// The factors are floats widened to double, so 1.6f gives the same double that
// setChebyshevBrightness(1.6f) passes to its clamp; the double literal 1.6 would differ slightly.
double brightnessForPreset(int preset)
{
    switch (preset)
    {
        case 1:
            return static_cast<double>(1.6f);
        case 2:
            return static_cast<double>(0.8f);
        default:
            return 1.0;
    }
}

// A setter's value after its field's clamp (see PadFields).
double clampedNumber(const juce::Identifier& property, float value)
{
    // The property must have an entry among the pad fields, since the lookup result is
    // dereferenced directly.
    return findPadField(property)->clampNumber(static_cast<double>(value));
}

int clampedInteger(const juce::Identifier& property, int value)
{
    return findPadField(property)->clampInteger(value);
}

// A plain setter's value as the tree stores it: a float as a double, anything else as given.
juce::var padAsGiven(const juce::Identifier&, float value)
{
    return static_cast<double>(value);
}

// A float argument prefers the non-template overload above; int, bool, double and String values
// arrive here and keep their own type in the var.
template <typename Value>
juce::var padAsGiven(const juce::Identifier&, const Value& value)
{
    return value;
}

// The setter's value type picks the overload. There is none for double, so a double setter marked
// padClamped in the table below would not compile: float and int are equally good matches.
juce::var padClamped(const juce::Identifier& property, float value)
{
    return clampedNumber(property, value);
}

juce::var padClamped(const juce::Identifier& property, int value)
{
    return clampedInteger(property, value);
}

// The one write of the plain setters: no undo manager (the command that calls the setter is the
// undo step), and nothing once the tree is let go.
void writePadProperty(juce::ValueTree& tree, const juce::Identifier& property, const juce::var& value)
{
    if (tree.isValid())
        tree.setProperty(property, value, nullptr);
}
} // namespace

PadParameters::PadParameters(juce::ValueTree tree, int index, int defaultChannel)
    : mTree(std::move(tree))
    , mIndex(index)
    , mDefaultChannel(defaultChannel)
{
    // Not yet a listener: these writes reach the other listeners of the project tree only.
    writeDefaults(false);
    // The defaults were written while nothing was listening, so the mirror has to be filled here
    // in one pass. From the next line on, it follows the tree change by change.
    loadWholeMirror();
    mTree.addListener(this);
}

PadParameters::~PadParameters()
{
    mTree.removeListener(this);
}

void PadParameters::detachFromTree()
{
    // The listener goes first, because assigning another tree to a ValueTree that still has
    // listeners sends them a redirect callback.
    mTree.removeListener(this);
    mTree = juce::ValueTree();
}

juce::String PadParameters::sampleIdSnapshot() const
{
    // The thread check stands first so that other threads stop there and never touch mTree. A
    // detached object falls through to the block even on the message thread.
    if (juce::MessageManager::existsAndIsCurrentThread() && mTree.isValid())
        return getSampleId();
    return mSampleIdBlock.readText();
}

//==============================================================================
void PadParameters::writeDefault(const juce::Identifier& property, const juce::var& value, bool overwrite)
{
    if (overwrite || !mTree.hasProperty(property))
        mTree.setProperty(property, value, nullptr);
}

// Without overwrite this only fills gaps, as for a newly loaded tree; with overwrite it is the
// property part of a reset.
void PadParameters::writeDefaults(bool overwrite)
{
    if (!mTree.isValid())
        return;

    for (const auto& field : padFields())
    {
        const auto& property = *field.property;
        switch (field.defaultRule)
        {
            case PadFieldDefault::none:
                break;
            case PadFieldDefault::keep:
                // Passing false instead of overwrite lets an existing value survive a reset.
                writeDefault(property, field.defaultValue, false);
                break;
            case PadFieldDefault::plain:
                writeDefault(property, field.defaultValue, overwrite);
                break;
            case PadFieldDefault::stripOnly:
                // A multi instance never receives these defaults, in either mode.
                if (!mTree.hasType(ids::multiInstance))
                    writeDefault(property, field.defaultValue, overwrite);
                break;
            case PadFieldDefault::removedByReset:
                // These properties have no default to write: a reset removes them, and filling
                // gaps leaves them absent.
                if (overwrite)
                    mTree.removeProperty(property, nullptr);
                break;
            case PadFieldDefault::derived:
                // Derived defaults read other properties, so the field table must list the preset
                // before the brightness and the channel before the mix group; otherwise a reset
                // would derive from the old values. When filling gaps, a tree with channel 12 and
                // no group gets group 12, whatever mDefaultChannel is.
                if (property == ids::chebyshevBrightness)
                    writeDefault(property,
                                 brightnessForPreset(static_cast<int>(mTree.getProperty(ids::chebyshevPreset))),
                                 overwrite);
                else if (property == ids::channelAssignment)
                    writeDefault(property, mDefaultChannel, overwrite);
                else if (property == ids::mixGroup)
                    writeDefault(property, mTree.getProperty(ids::channelAssignment), overwrite);
                break;
        }
    }

    // Written in both modes, so an index already in the tree, such as one from another pad, gives
    // way to this object's own.
    mTree.setProperty(ids::index, mIndex, nullptr);
}

void PadParameters::removeAllChildren(juce::ValueTree tree)
{
    // Going from the last child down keeps the remaining indexes valid: three children go as 2, 1,
    // 0. The by-value tree still refers to the shared node, and a child list that doesn't exist
    // counts zero children.
    for (int k = tree.getNumChildren(); --k >= 0;)
        tree.removeChild(k, nullptr);
}

void PadParameters::resetToDefaults()
{
    // Opened before the first write, so a set reader sees the old pad or the fully reset one. The
    // region and cue containers stay in the tree, emptied.
    const ScopedMirrorBatch batch(*this);
    writeDefaults(true);
    removeAllChildren(mTree.getChildWithName(ids::regions));
    removeAllChildren(mTree.getChildWithName(ids::cuePoints));
}

// Clears what described the previous sample, but leaves the regions and sound settings alone,
// unlike resetToDefaults.
void PadParameters::resetSampleInfo(const juce::String& newSampleId)
{
    const ScopedMirrorBatch batch(*this);
    mTree.removeProperty(ids::padName, nullptr);
    mTree.removeProperty(ids::padBpm, nullptr);
    mTree.removeProperty(ids::padBpmManual, nullptr);
    mTree.removeProperty(ids::padKey, nullptr);
    mTree.removeProperty(ids::padKeyManual, nullptr);
    removeAllChildren(mTree.getChildWithName(ids::cuePoints));
    mTree.removeProperty(ids::padContentHash, nullptr);
    // The id is written last, so a listener that reacts to it finds the old name, tempo, key, cue
    // points and hash already gone.
    mTree.setProperty(ids::sampleId, newSampleId, nullptr);
}

//==============================================================================
juce::String PadParameters::getSampleId() const
{
    // An absent property, or a detached tree, yields a void var, whose text is empty.
    return mTree.getProperty(ids::sampleId).toString();
}

juce::String PadParameters::getPadName() const
{
    return mTree.getProperty(ids::padName).toString();
}

juce::String PadParameters::getSampleSource() const
{
    return mTree.getProperty(ids::sampleSource).toString();
}

bool PadParameters::hasPadBpm() const
{
    // Tells a missing tempo from a stored 0, which getPadBpm answers alike.
    return mTree.hasProperty(ids::padBpm);
}

bool PadParameters::hasPadKey() const
{
    return mTree.hasProperty(ids::padKey);
}

juce::String PadParameters::getPadKey() const
{
    return mTree.getProperty(ids::padKey).toString();
}

int PadParameters::getInputGainDb() const
{
    return static_cast<int>(mTree.getProperty(ids::inputGainDb, 0));
}

int PadParameters::getTurntableBaseRpm() const
{
    return static_cast<int>(mTree.getProperty(ids::turntableBaseRpm, 33));
}

float PadParameters::getTurntablePitch() const
{
    return static_cast<float>(static_cast<double>(mTree.getProperty(ids::turntablePitch, 0.0)));
}

double PadParameters::getPadBpm() const
{
    return static_cast<double>(mTree.getProperty(ids::padBpm, 0.0));
}

bool PadParameters::isPadBpmManual() const
{
    return static_cast<bool>(mTree.getProperty(ids::padBpmManual, false));
}

bool PadParameters::isPadKeyManual() const
{
    return static_cast<bool>(mTree.getProperty(ids::padKeyManual, false));
}

//==============================================================================
// The setters that write one property and nothing else: setter, value type, property, and
// whether the value is stored as given or after its field's clamp.
#define OVRA_PAD_PLAIN_SETTERS(X) \
    X(setPadName, const juce::String&, padName, padAsGiven) \
    X(setInputGainDb, int, inputGainDb, padClamped) \
    X(setPadBpm, double, padBpm, padAsGiven) \
    X(setPadBpmManual, bool, padBpmManual, padAsGiven) \
    X(setPadKey, const juce::String&, padKey, padAsGiven) \
    X(setPadKeyManual, bool, padKeyManual, padAsGiven) \
    X(setVolume, float, volume, padAsGiven) \
    X(setPan, float, pan, padAsGiven) \
    X(setPitch, float, pitch, padAsGiven) \
    X(setFinePitchCents, float, finePitchCents, padClamped) \
    X(setFilterCutoff, float, filterCutoff, padClamped) \
    X(setFilterResonance, float, filterResonance, padAsGiven) \
    X(setFilterEnvAmount, float, filterEnvAmount, padAsGiven) \
    X(setChebyshevPreset, int, chebyshevPreset, padAsGiven) \
    X(setChebyshevBrightness, float, chebyshevBrightness, padClamped) \
    X(setMultiFilterMode, int, multiFilterMode, padClamped) \
    X(setMultiFilterCutoff, float, multiFilterCutoff, padClamped) \
    X(setMultiFilterResonance, float, multiFilterResonance, padClamped) \
    X(setAttackTime, int, attackTime, padAsGiven) \
    X(setDecayTime, int, decayTime, padAsGiven) \
    X(setSustainLevel, int, sustainLevel, padAsGiven) \
    X(setReleaseTime, int, releaseTime, padAsGiven) \
    X(setStartPoint, float, startPoint, padAsGiven) \
    X(setEndPoint, float, endPoint, padAsGiven) \
    X(setLoopPoint, float, loopPoint, padAsGiven) \
    X(setCoarseStartFader, int, coarseStartFader, padAsGiven) \
    X(setFineStartFader, int, fineStartFader, padAsGiven) \
    X(setCoarseEndFader, int, coarseEndFader, padAsGiven) \
    X(setFineEndFader, int, fineEndFader, padAsGiven) \
    X(setLoopFader, int, loopFader, padAsGiven) \
    X(setFineLoopFader, int, fineLoopFader, padAsGiven) \
    X(setStripEqHi, float, stripEqHi, padClamped) \
    X(setStripEqHiMid, float, stripEqHiMid, padClamped) \
    X(setStripEqLoMid, float, stripEqLoMid, padClamped) \
    X(setStripEqLow, float, stripEqLow, padClamped) \
    X(setStripComp, float, stripComp, padClamped) \
    X(setStripFader, float, stripFader, padClamped)

// Each table row becomes one method: the setVolume row expands to writePadProperty(mTree,
// ids::volume, padAsGiven(ids::volume, value)).
#define OVRA_PAD_PLAIN_SETTER(setter, Value, property, stored) \
    void PadParameters::setter(Value value) \
    { \
        writePadProperty(mTree, ids::property, stored(ids::property, value)); \
    }
OVRA_PAD_PLAIN_SETTERS(OVRA_PAD_PLAIN_SETTER)
#undef OVRA_PAD_PLAIN_SETTER
#undef OVRA_PAD_PLAIN_SETTERS

void PadParameters::clearPadBpm()
{
    // The manual flag goes with the value, so a tempo set later doesn't inherit it.
    mTree.removeProperty(ids::padBpm, nullptr);
    mTree.removeProperty(ids::padBpmManual, nullptr);
}

void PadParameters::clearPadKey()
{
    mTree.removeProperty(ids::padKey, nullptr);
    mTree.removeProperty(ids::padKeyManual, nullptr);
}

void PadParameters::setChannelAssignment(int channel)
{
    // The routing word below is stored straight into the mirror, not through the tree, so without
    // this check a detached object would still change what the audio thread reads.
    if (!mTree.isValid())
        return;

    // Both old values are read before any write, since the comparison decides whether the group
    // moves too. With 5/5, setting channel 9 gives 9/9; with 5/7 it gives 9/7.
    const int oldChannel = mMirror.getInt(PadMirrorField::channelAssignment);
    const int oldGroup = mMirror.getInt(PadMirrorField::mixGroup);
    const bool groupFollows = oldChannel == oldGroup;
    const int newGroup = groupFollows ? channel : oldGroup;

    // The audio thread sees the final pair at once and never the new channel with the
    // old group in between: the routing word stays pinned until both writes are done.
    const ScopedMirrorBatch batch(*this);
    mMirror.storeRoutingWord(PadMirrorSet::makeRoutingWord(channel, newGroup));
    // Each setProperty runs the listener before it returns. Unpinned, the first write could
    // publish channel 9 with the old group 5.
    mRoutingPinned = true;
    mTree.setProperty(ids::channelAssignment, channel, nullptr);
    if (groupFollows)
        mTree.setProperty(ids::mixGroup, channel, nullptr);
    // The pin must be lifted before the final publish, which takes the word from the fields now
    // that both are written.
    mRoutingPinned = false;
    publishRoutingFromFields();
}

// Giving the group the channel's current number makes it follow that channel again from then on.
void PadParameters::setMixGroup(int group)
{
    if (!mTree.isValid())
        return;
    const ScopedMirrorBatch batch(*this);
    // No pin is needed here: only one property changes, so the word stored now already matches the
    // fields after the write.
    mMirror.storeRoutingWord(
        PadMirrorSet::makeRoutingWord(mMirror.getInt(PadMirrorField::channelAssignment), group));
    mTree.setProperty(ids::mixGroup, group, nullptr);
}

void PadParameters::setAudioMode(int mode)
{
    // The tree holds the mode as text, so the number is converted before it is stored; the next
    // two setters do the same.
    mTree.setProperty(ids::audioMode, audioModeToText(mode), nullptr);
}

void PadParameters::setTriggerMode(int mode)
{
    mTree.setProperty(ids::triggerMode, triggerModeToText(mode), nullptr);
}

void PadParameters::setPitchMode(int mode)
{
    mTree.setProperty(ids::pitchMode, pitchModeToText(mode), nullptr);
}

void PadParameters::setMidiNote(int note)
{
    // Note 0 is a real note and is stored; -1 removes the property and 130 is stored as 127. A
    // removal reaches the tree listener as a property change, just as a write does.
    if (note < 0)
        mTree.removeProperty(ids::padMidiNote, nullptr);
    else
        mTree.setProperty(ids::padMidiNote, std::min(note, 127), nullptr);
}

void PadParameters::setMidiVelocityFixed(int velocity)
{
    if (velocity < 0)
        mTree.removeProperty(ids::padMidiVelocityFixed, nullptr);
    else
        mTree.setProperty(ids::padMidiVelocityFixed, std::min(velocity, 127), nullptr);
}

void PadParameters::setMidiChannel(int channel)
{
    // Out-of-range channels move to the nearest end, 0 to 1 and 20 to 16; unlike the note, no
    // value removes the property.
    mTree.setProperty(ids::padMidiChannel, std::clamp(channel, 1, 16), nullptr);
}

void PadParameters::setMidiVelocityIn(bool useIncomingVelocity)
{
    // This setter never stores false: absence stands for it, so the tree carries the property only
    // while the option is on.
    if (useIncomingVelocity)
        mTree.setProperty(ids::padMidiVelocityIn, true, nullptr);
    else
        mTree.removeProperty(ids::padMidiVelocityIn, nullptr);
}
} // namespace ovra
