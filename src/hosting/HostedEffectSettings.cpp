// The hosted effect's settings in its slot: read, written, taken from the plug-in and given to it.
#include "hosting/HostedEffect.h"

#include "hosting/HostedPluginDescription.h"
#include "model/Identifiers.h"

#include <algorithm>
#include <cmath>

namespace ovra
{
namespace
{
// Sets a child of `node` to hold what `wanted` holds, keeping its place among the children.
void restoreChild(juce::ValueTree& node, const juce::Identifier& type, const juce::ValueTree& wanted)
{
    // Three outcomes: an invalid `wanted` removes the child, an existing child is rewritten in
    // place, and a missing one is appended at the end.
    auto current = node.getChildWithName(type);
    if (!wanted.isValid())
    {
        if (current.isValid())
            node.removeChild(current, nullptr);
        return;
    }
    if (current.isValid())
    {
        // The rewrite drops and re-adds children, so an equal child is left alone and the tree's
        // listeners hear nothing.
        if (!current.isEquivalentTo(wanted))
            current.copyPropertiesAndChildrenFrom(wanted, nullptr);
        return;
    }
    // A node can have only one parent, so a copy goes in and `wanted` stays where it is.
    node.appendChild(wanted.createCopy(), nullptr);
}

// A stored parameter value as a normalised value: a finite number (or the text of one, as a
// preset's text gives it back), clamped to 0..1.
bool readNormalisedValue(const juce::var& stored, float& value)
{
    // On false `value` is left untouched. The number 1.5 gives 1, the text "0.25" gives 0.25; a
    // bool, an empty text or "nan" is refused.
    double number = 0.0;
    if (stored.isDouble() || stored.isInt() || stored.isInt64())
        number = static_cast<double>(stored);
    else if (const auto text = stored.toString().trim();
             stored.isString() && text.isNotEmpty() && text.containsOnly("0123456789.-+eE"))
        number = text.getDoubleValue();
    else
        return false;
    // Must come before the clamp, which would let a NaN through unchanged.
    if (!std::isfinite(number))
        return false;
    value = static_cast<float>(std::clamp(number, 0.0, 1.0));
    return true;
}
} // namespace

//==============================================================================
void HostedEffect::loadState(const juce::ValueTree& effectNode)
{
    mKnobIds = readKnobParameterList(effectNode);
    applyKnobAssignment();
    // A running instance takes the slot's settings directly; the stored copies below serve only
    // the case without one.
    if (mInstance != nullptr)
    {
        applySlotToPlugin(effectNode);
        return;
    }
    // No plug-in yet (or none found): the slot's settings wait for the instance to come.
    mStoredParams = effectNode.getChildWithName(ids::effectParams).createCopy();
    mStoredStateText = effectNode.getProperty(ids::opaqueState);
    Effect::loadState(effectNode);
    // Set after the base class has loaded, because setStateBlob clears this flag and must not have
    // the last word here.
    mStateTextCurrent = true;
    if (isLoaded() || mLoading)
        return;
    beginAsyncLoad(effectNode);
}

// The order matters: the state goes in first, then the single values on top of it, since restoring
// a state can move any parameter. Only when both have gone through does the slot become the new
// record.
void HostedEffect::applySlotToPlugin(const juce::ValueTree& effectNode)
{
    const auto values = effectNode.getChildWithName(ids::effectParams);
    const auto text = effectNode.getProperty(ids::opaqueState);
    bool restored = false;
    // An unchanged text skips the restore, so undoing one knob reaches the plug-in as one
    // parameter write. A slot without a state text skips it too.
    if (text.isString() && text.toString() != mStoredStateText.toString())
    {
        // Another state than the one last recorded (an undo, a stored mix, a preset): a text
        // that does not decode changes nothing.
        juce::MemoryBlock blob;
        if (decodeStateText(text.toString(), blob) && !blob.isEmpty())
        {
            // The exception has already been handled in restoreLiveState; the old parameter record
            // and state text stay.
            if (!restoreLiveState(blob))
                return;
            restored = true;
        }
    }
    // After a restore every readable value is written, as the record no longer tells what the
    // plug-in holds. Otherwise only the differences are: with gain 0.5 and mix 0.2 on record, a
    // slot holding 0.7 and 0.2 sets gain alone.
    applyParameterValues(values, restored ? juce::ValueTree() : mStoredParams);
    if (mInstance == nullptr)
        return; // it threw
    // A tree assigned without createCopy shares its data, and completeRecord would then add its
    // properties to the slot itself.
    mStoredParams = values.createCopy();
    mStoredStateText = text;
    mStateTextCurrent = true;
    completeRecord();
    takeValuesFromPlugin();
    takeReportedTail(); // a delay's time, say, sets how long it rings
}

// Fills the record with the current value of each offered parameter the slot did not mention.
// Entries already there are kept. Without this, valuesDifferFromRecord would skip such a parameter
// and miss a change of it.
void HostedEffect::completeRecord()
{
    if (mInstance == nullptr)
        return;
    if (!mStoredParams.isValid())
        mStoredParams = juce::ValueTree(ids::effectParams);
    // The table and the pointers run in parallel; checking both sizes keeps the index valid if one
    // is shorter.
    for (size_t i = 0; i < mPluginTable.size() && i < mPluginParameters.size(); ++i)
    {
        const juce::Identifier key(mPluginTable[i].id);
        if (mPluginTable[i].automatable && mPluginParameters[i] != nullptr && !mStoredParams.hasProperty(key))
            mStoredParams.setProperty(key, static_cast<double>(mPluginParameters[i]->getValue()), nullptr);
    }
}

// Turns an exception from the restore into a false result, so the caller can stop. `mStoredState`
// is replaced first because restoreStoredState takes no argument, and it keeps the new blob even
// when the restore throws.
bool HostedEffect::restoreLiveState(const juce::MemoryBlock& blob)
{
    mStoredState = blob;
    try
    {
        restoreStoredState();
    }
    catch (...)
    {
        failWithException(std::current_exception());
        return false;
    }
    return true;
}

// Walks the slot's properties, not the plug-in's table, so an id the plug-in does not offer or a
// value that cannot be read is passed over. An invalid `unchanged` means that no value is skipped
// as already known.
void HostedEffect::applyParameterValues(const juce::ValueTree& values, const juce::ValueTree& unchanged)
{
    if (mInstance == nullptr || !values.isValid())
        return;
    // Lives until the function returns, so all the setValue calls below fall inside it.
    const hosted::ChangeWatch::QuietScope quiet(mChangeWatch);
    for (int i = 0; i < values.getNumProperties(); ++i)
    {
        const auto key = values.getPropertyName(i);
        const auto& stored = values.getProperty(key);
        if (unchanged.isValid() && unchanged.hasProperty(key) && unchanged.getProperty(key) == stored)
            continue;
        float value = 0.0f;
        const int index = offeredIndexOf(key.toString());
        if (index < 0 || !readNormalisedValue(stored, value))
            continue;
        // offeredIndexOf returns only indexes that lie within the vector and hold a non-null
        // pointer, so no further check is needed.
        auto* parameter = mPluginParameters[static_cast<size_t>(index)];
        try
        {
            // setValue does not tell the parameter's listeners, unlike setValueNotifyingHost; a
            // value already in place is not sent again.
            if (parameter->getValue() != value)
                parameter->setValue(value);
        }
        catch (...)
        {
            // The first exception ends the loop. The caller learns of it by looking at `mInstance`
            // afterwards.
            failWithException(std::current_exception());
            return;
        }
    }
}

// A linear search in which the first match wins. An unknown id, a parameter that is not
// automatable and a null pointer all give -1.
int HostedEffect::offeredIndexOf(const juce::String& id) const
{
    for (size_t i = 0; i < mPluginTable.size() && i < mPluginParameters.size(); ++i)
        if (mPluginTable[i].automatable && mPluginParameters[i] != nullptr && mPluginTable[i].id == id)
            return static_cast<int>(i);
    return -1;
}

// Brings the exposed parameters into line with the plug-in. `mExposedIndex` maps a slot to a
// plug-in parameter: if slot 2 holds 7, it takes the value of `mPluginParameters[7]`. A slot with
// a negative index is left as it is.
void HostedEffect::takeValuesFromPlugin()
{
    if (mInstance == nullptr)
        return;
    const auto& table = getParameterTable();
    for (int n = 0; n < mExposedCount && n < static_cast<int>(table.size()); ++n)
    {
        const auto slot = static_cast<size_t>(n);
        // Read once into a local, so the range check and the access use the same index even if the
        // atomic changes in between.
        const int index = mExposedIndex[slot].load(std::memory_order_relaxed);
        if (index < 0 || index >= static_cast<int>(mPluginParameters.size()) ||
            mPluginParameters[static_cast<size_t>(index)] == nullptr)
            continue;
        const auto& d = table[slot];
        const float value = std::clamp(mPluginParameters[static_cast<size_t>(index)]->getValue(), d.minValue, d.maxValue);
        // The value first, then what was sent: the render reads them the other way round.
        setValue(n, value);
        mLastSent[slot].store(value, std::memory_order_release);
    }
}

//==============================================================================
bool HostedEffect::writeSettings(juce::ValueTree& slot) const
{
    // Writes the live values and state without touching the record; captureSettings is the variant
    // that also moves the record on.
    if (mInstance == nullptr || !slot.isValid())
        return false;
    auto values = slot.getChildWithName(ids::effectParams);
    if (!values.isValid())
    {
        values = juce::ValueTree(ids::effectParams);
        slot.appendChild(values, nullptr);
    }
    // Only offered parameters are written, and properties under other keys stay in the child. That
    // is why saveState removes the old child before it calls this.
    for (size_t i = 0; i < mPluginTable.size() && i < mPluginParameters.size(); ++i)
        if (mPluginTable[i].automatable && mPluginParameters[i] != nullptr)
            values.setProperty(juce::Identifier(mPluginTable[i].id),
                               static_cast<double>(mPluginParameters[i]->getValue()), nullptr);
    const auto blob = pluginState();
    // An empty state leaves the slot's earlier text in place.
    if (!blob.isEmpty())
        slot.setProperty(ids::opaqueState, blob.toBase64Encoding(), nullptr);
    return true;
}

bool HostedEffect::captureSettings(juce::ValueTree& slot)
{
    if (!writeSettings(slot))
        return false;
    // The record is read back from the slot, not asked of the plug-in again, so both hold the same
    // thing even when the plug-in gave no state.
    mStoredParams = slot.getChildWithName(ids::effectParams).createCopy();
    mStoredStateText = slot.getProperty(ids::opaqueState);
    mStateTextCurrent = true;
    takeValuesFromPlugin();
    return true;
}

// Takes the state alone: the slot's parameter values and `mStoredParams` stay as they were.
// Without a state neither slot nor record changes.
bool HostedEffect::captureStateText(juce::ValueTree& slot)
{
    if (mInstance == nullptr || !slot.isValid())
        return false;
    const auto blob = pluginState();
    if (blob.isEmpty())
        return false;
    const auto text = blob.toBase64Encoding();
    slot.setProperty(ids::opaqueState, text, nullptr);
    mStoredStateText = text;
    mStateTextCurrent = true;
    return true;
}

// Writes the settings last recorded, not those the plug-in holds now. It merges: a property of the
// slot that the record lacks survives.
void HostedEffect::writeRecord(juce::ValueTree& slot) const
{
    if (mInstance == nullptr || !slot.isValid() || !mStoredParams.isValid())
        return;
    auto values = slot.getChildWithName(ids::effectParams);
    if (!values.isValid())
    {
        values = juce::ValueTree(ids::effectParams);
        slot.appendChild(values, nullptr);
    }
    for (int i = 0; i < mStoredParams.getNumProperties(); ++i)
    {
        const auto key = mStoredParams.getPropertyName(i);
        values.setProperty(key, mStoredParams.getProperty(key), nullptr);
    }
    if (mStoredStateText.isString())
        slot.setProperty(ids::opaqueState, mStoredStateText, nullptr);
}

// Compares exactly, without a tolerance. A float stored as a double and cast back is the same
// float, so rounding alone makes no difference. A parameter with no readable record does not count
// as changed.
bool HostedEffect::valuesDifferFromRecord() const
{
    if (mInstance == nullptr)
        return false;
    for (size_t i = 0; i < mPluginTable.size() && i < mPluginParameters.size(); ++i)
    {
        if (!mPluginTable[i].automatable || mPluginParameters[i] == nullptr)
            continue;
        float recorded = 0.0f;
        if (readNormalisedValue(mStoredParams.getProperty(juce::Identifier(mPluginTable[i].id)), recorded) &&
            mPluginParameters[i]->getValue() != recorded)
            return true;
    }
    return false;
}

void HostedEffect::pluginChangedItsSettings(const hosted::ChangeWatch::Report& report)
{
    // A gesture still open reports when it ends.
    if (!isLoaded() || mChangeWatch.isGestureOpen())
        return;
    // Matched by the parameter's own index, not its place in the vector; -1 remains when the
    // report names none of them.
    int index = -1;
    for (size_t i = 0; i < mPluginParameters.size(); ++i)
        if (mPluginParameters[i] != nullptr && mPluginParameters[i]->getParameterIndex() == report.parameterIndex)
            index = static_cast<int>(i);
    const bool offeredOne = index >= 0 && mPluginTable[static_cast<size_t>(index)].automatable;
    // The values are compared first because fetching and encoding the whole state costs more. An
    // offered parameter that is back at its recorded value ends here without that cost.
    bool changed = valuesDifferFromRecord();
    // A program, a state or a parameter the host does not offer: the plug-in's state says.
    if (!changed && !offeredOne)
        changed = pluginState().toBase64Encoding() != mStoredStateText.toString();
    if (!changed)
        return;
    // Done before the callback, so it finds the exposed values up to date. The record still holds
    // the old settings at that point, and writeRecord can still give them.
    takeValuesFromPlugin();
    if (mOnSettingsChanged)
        mOnSettingsChanged(offeredOne ? "Set " + mPluginTable[static_cast<size_t>(index)].name
                                      : "Edit " + mDescription.name);
}

//==============================================================================
void HostedEffect::saveState(juce::ValueTree& effectNode) const
{
    if (!effectNode.isValid())
        return;
    if (mInstance == nullptr)
    {
        // Nothing runs: the slot keeps exactly what it was given.
        restoreChild(effectNode, ids::effectParams, mStoredParams);
        // False after setStateBlob: the blob is then newer than the text and is encoded afresh.
        // Otherwise the text goes back word for word, so one that did not decode also survives a
        // save.
        if (!mStateTextCurrent)
        {
            if (mStoredState.isEmpty())
                effectNode.removeProperty(ids::opaqueState, nullptr);
            else
                effectNode.setProperty(ids::opaqueState, mStoredState.toBase64Encoding(), nullptr);
        }
        else if (mStoredStateText.isVoid())
            effectNode.removeProperty(ids::opaqueState, nullptr);
        else
            effectNode.setProperty(ids::opaqueState, mStoredStateText, nullptr);
        // A description already in the slot is left alone, since there is no instance to refresh
        // it from.
        if (!effectNode.getChildWithName(ids::hostedPlugin).isValid())
            effectNode.appendChild(mStoredPluginNode.isValid() ? mStoredPluginNode.createCopy()
                                                               : juce::ValueTree(ids::hostedPlugin),
                                   nullptr);
        return;
    }

    // Starting from an empty child drops values under ids that the running plug-in does not offer.
    if (auto old = effectNode.getChildWithName(ids::effectParams); old.isValid())
        effectNode.removeChild(old, nullptr);
    writeSettings(effectNode);
    auto plugin = effectNode.getChildWithName(ids::hostedPlugin);
    if (!plugin.isValid())
    {
        plugin =
            mStoredPluginNode.isValid() ? mStoredPluginNode.createCopy() : juce::ValueTree(ids::hostedPlugin);
        effectNode.appendChild(plugin, nullptr);
    }
    // Written even into a child that was already there, so the description follows the running
    // instance.
    plugin.setProperty(ids::hostedFormatVersion, hosted::hostedFormatVersion, nullptr);
    hosted::writeDescriptionProperties(plugin, mDescription);
}

juce::MemoryBlock HostedEffect::getStateBlob() const
{
    return pluginState();
}

// Only stores the blob; a running instance is not given it here.
void HostedEffect::setStateBlob(const juce::MemoryBlock& blob)
{
    // The framework's copy assignment hands an empty block's null data to memcpy.
    if (blob.isEmpty())
        mStoredState.reset();
    else
        mStoredState = blob;
    mStateTextCurrent = false;
}
} // namespace ovra
