#include "processor/settings/EffectPresetStore.h"

#include "effects/EffectType.h"
#include "platform/LogLine.h"
#include "platform/SettingsFileReadBack.h"
#include "platform/SettingsFolder.h"
#include "platform/StoredListEntries.h"
#include "platform/WritableText.h"
#include "platform/XmlText.h"
#include "processor/settings/PropertiesFileText.h"
#include "processor/settings/SettingsStore.h"
#include "processor/settings/XmlSafeNames.h"

namespace ovra
{
namespace
{
const juce::Identifier effectPresetsType("effectPresets");
const juce::Identifier effectPresetType("effectPreset");
const juce::Identifier chainPresetType("chainPreset");
const juce::Identifier effectSlotType("effectSlot");
const juce::Identifier effectParamsType("effectParams");
const juce::Identifier hostedPluginType("hostedPlugin");
const juce::Identifier presetNameKey("presetName");
const juce::Identifier effectTypeKey("effectType");
const juce::Identifier wetDryKey("wetDry");
const juce::Identifier bypassKey("bypass");
const juce::Identifier opaqueStateKey("opaqueState");
const juce::Identifier sidechainSourceKey("sidechainSource");
// The plug-in parameters a hosted slot's plate shows on its knobs: part of how the chain was left.
const juce::Identifier hostedKnobParamsKey("hostedKnobParams");

// `storedName` is a name as it is kept: as it can be written (platform/WritableText.h), so that
// a preset is found again by the name it was given.
bool isNamed(const juce::ValueTree& node, const juce::Identifier& type, const juce::String& storedName)
{
    return node.hasType(type) && node.getProperty(presetNameKey).toString() == storedName;
}

void removeEffectPresets(juce::ValueTree& presets, const juce::String& name, const juce::String& typeId)
{
    const auto storedName = platform::writableText(name);
    for (int i = presets.getNumChildren(); --i >= 0;)
    {
        const auto child = presets.getChild(i);
        if (isNamed(child, effectPresetType, storedName) && child.getProperty(effectTypeKey).toString() == typeId)
            presets.removeChild(i, nullptr);
    }
}

void removeChainPresets(juce::ValueTree& presets, const juce::String& name)
{
    const auto storedName = platform::writableText(name);
    for (int i = presets.getNumChildren(); --i >= 0;)
        if (isNamed(presets.getChild(i), chainPresetType, storedName))
            presets.removeChild(i, nullptr);
}

juce::ValueTree presetSlotFrom(const juce::ValueTree& source)
{
    juce::ValueTree slot(effectSlotType);
    slot.setProperty(effectTypeKey, source.getProperty(effectTypeKey), nullptr);
    slot.setProperty(wetDryKey, source.getProperty(wetDryKey, 1.0), nullptr);
    for (const auto& key : { bypassKey, opaqueStateKey, sidechainSourceKey, hostedKnobParamsKey })
        if (source.hasProperty(key))
            slot.setProperty(key, source.getProperty(key), nullptr);
    if (const auto params = source.getChildWithName(effectParamsType); params.isValid())
        slot.appendChild(params.createCopy(), nullptr);
    if (const auto hosted = source.getChildWithName(hostedPluginType); hosted.isValid())
        slot.appendChild(hosted.createCopy(), nullptr);
    return slot;
}
} // namespace

EffectPresetStore::EffectPresetStore()
    : EffectPresetStore(platform::settingsFile())
{
}

EffectPresetStore::EffectPresetStore(const juce::File& settingsFile)
    : mFile(settingsFile)
    , mPresets(effectPresetsType)
{
    load();
}

EffectPresetStore::~EffectPresetStore()
{
    // Every change was written at once; nothing may be written late without the locks.
    if (mProperties != nullptr)
        mProperties->setNeedsToBeSaved(false);
}

juce::ValueTree EffectPresetStore::parsePresets(const juce::String& text, juce::StringArray* leftOut)
{
    auto read = platform::readXmlList(text, effectPresetsType.toString());
    if (read.root == nullptr)
        return {};
    auto tree = juce::ValueTree::fromXml(*read.root);
    if (!tree.isValid())
        return {};
    restoreXmlUnsafeNames(tree);
    if (leftOut != nullptr)
        leftOut->addArray(read.leftOut);
    return tree;
}

juce::PropertiesFile* EffectPresetStore::propertiesFile()
{
    if (mProperties == nullptr)
    {
        if (!mFile.getParentDirectory().createDirectory())
        {
            platform::logLine("Presets", "Could not create the settings folder " +
                                         mFile.getParentDirectory().getFullPathName());
            return nullptr;
        }
        mProperties = openPropertiesFile(mFile, settingsFileOptions(), "Presets");
        mProperties->setNeedsToBeSaved(false);
    }
    return mProperties.get();
}

void EffectPresetStore::load()
{
    const juce::ScopedLock processWide(settingsFileMutex());
    auto* properties = propertiesFile();
    if (properties == nullptr)
        return;
    const auto text = properties->getValue(presetsKey);
    if (text.isEmpty())
        return;
    juce::StringArray leftOut;
    if (auto tree = parsePresets(text, &leftOut); tree.isValid())
    {
        mPresets = tree;
        if (!leftOut.isEmpty())
            platform::logLine("Presets", "Of the effect presets in " + mFile.getFullPathName() + " these could not be read: "
                                             + leftOut.joinIntoString(", ") + " (the text is kept under \"" + unreadableKey
                                             + "\" by the next change)");
    }
    else
        platform::logLine("Presets", "The effect presets in " + mFile.getFullPathName() +
                                     " could not be read; starting without them (the text is kept under \"" +
                                     unreadableKey + "\")");
}

bool EffectPresetStore::persist(const std::function<void(juce::ValueTree&)>& change)
{
    auto* properties = propertiesFile();
    if (properties == nullptr)
        return false;

    const juce::ScopedLock processWide(settingsFileMutex());
    const platform::ScopedSettingsFileLock otherProcesses(mFile);
    if (!otherProcesses.isLocked())
        platform::logLine("Presets", "Could not take the settings file lock; writing without it");

    reloadPropertiesFile(*properties, "Presets");

    // Start from what the file holds now, so presets another instance saved survive.
    const auto storedText = properties->getValue(presetsKey);
    juce::StringArray leftOut;
    auto tree = storedText.isEmpty() ? juce::ValueTree(effectPresetsType) : parsePresets(storedText, &leftOut);
    // What could not be read is kept whole beside the presets, so that nothing is lost to the
    // change; the presets that could be read are changed and kept.
    if (tree.isValid() && !leftOut.isEmpty())
        properties->setValue(unreadableKey, storedText);
    if (!tree.isValid())
    {
        properties->setValue(unreadableKey, storedText);
        platform::logLine("Presets", "The effect presets in " + mFile.getFullPathName() +
                                     " could not be read; their text was copied to \"" + unreadableKey +
                                     "\" before the next write");
        tree = juce::ValueTree(effectPresetsType);
    }
    change(tree);
    // Text the file cannot hold as it is (a name or a plug-in's state with a half of a surrogate
    // pair, or bytes that are no text) is kept with U+FFFD in its place.
    platform::makeTreeWritable(tree);

    // A hosted plug-in's values go by parameter ids ("4"), which are no XML names.
    juce::String text;
    if (auto xml = withXmlSafeNames(tree).createXml())
        text = platform::xmlText(*xml);
    properties->setValue(presetsKey, text);

    const juce::ScopedLock fileLock(properties->getLock());
    // A change that would leave presets the file cannot read back (names of thousands of
    // ampersands, which stay references) is refused whole: the stored presets stay as they
    // were, and the caller tells the user this one was not saved. (A file that did not read
    // back whole before the change is no fault of it; the save leaves out what it must.)
    const auto readsBack = [&]
    {
        juce::StringArray lost;
        return parsePresets(text, &lost).isValid() && lost.isEmpty() && platform::propertiesReadBackWhole(*properties);
    };
    const auto readBackBefore = [&]
    {
        properties->setValue(presetsKey, storedText);
        const bool whole = platform::propertiesReadBackWhole(*properties);
        properties->setValue(presetsKey, text);
        return whole;
    };
    if (!readsBack() && readBackBefore())
    {
        properties->setValue(presetsKey, storedText);
        platform::logLine("Presets", "A change of the effect presets in " + mFile.getFullPathName() +
                                     " was not saved: the file could not be read back with it");
        properties->setNeedsToBeSaved(false); // the next change reads the file again
        return false;
    }
    if (!savePropertiesFile(*properties, mFile, "Presets"))
        return false; // the presets are unchanged
    mPresets = tree;
    return true;
}

bool EffectPresetStore::savePreset(const juce::String& name, int effectType, const juce::ValueTree& effectState,
                                   float wetDry)
{
    const auto typeId = effectIdFromType(effectType);
    juce::ValueTree preset(effectPresetType);
    preset.setProperty(presetNameKey, name, nullptr);
    preset.setProperty(effectTypeKey, typeId, nullptr);
    preset.setProperty(wetDryKey, static_cast<double>(wetDry), nullptr);
    preset.appendChild(effectState.isValid() ? effectState.createCopy() : juce::ValueTree(effectParamsType), nullptr);
    return persist([&](juce::ValueTree& presets) {
        removeEffectPresets(presets, name, typeId);
        presets.appendChild(preset, nullptr);
    });
}

bool EffectPresetStore::deletePreset(const juce::String& name, int effectType)
{
    const auto typeId = effectIdFromType(effectType);
    return persist([&](juce::ValueTree& presets) { removeEffectPresets(presets, name, typeId); });
}

bool EffectPresetStore::saveChainPreset(const juce::String& name, const std::vector<juce::ValueTree>& slots)
{
    juce::ValueTree preset(chainPresetType);
    preset.setProperty(presetNameKey, name, nullptr);
    for (const auto& slot : slots)
        preset.appendChild(presetSlotFrom(slot), nullptr);
    return persist([&](juce::ValueTree& presets) {
        removeChainPresets(presets, name);
        presets.appendChild(preset, nullptr);
    });
}

bool EffectPresetStore::deleteChainPreset(const juce::String& name)
{
    return persist([&](juce::ValueTree& presets) { removeChainPresets(presets, name); });
}

juce::StringArray EffectPresetStore::listPresets(int effectType) const
{
    const auto typeId = effectIdFromType(effectType);
    juce::StringArray names;
    for (const auto& child : mPresets)
        if (child.hasType(effectPresetType) && child.getProperty(effectTypeKey).toString() == typeId)
            names.add(child.getProperty(presetNameKey).toString());
    return names;
}

juce::StringArray EffectPresetStore::listChainPresets() const
{
    juce::StringArray names;
    for (const auto& child : mPresets)
        if (child.hasType(chainPresetType))
            names.add(child.getProperty(presetNameKey).toString());
    return names;
}

juce::ValueTree EffectPresetStore::findPreset(const juce::String& name, int effectType) const
{
    const auto typeId = effectIdFromType(effectType);
    const auto storedName = platform::writableText(name);
    for (const auto& child : mPresets)
        if (isNamed(child, effectPresetType, storedName) && child.getProperty(effectTypeKey).toString() == typeId)
            return child;
    return {};
}

juce::ValueTree EffectPresetStore::findChainPreset(const juce::String& name) const
{
    const auto storedName = platform::writableText(name);
    for (const auto& child : mPresets)
        if (isNamed(child, chainPresetType, storedName))
            return child;
    return {};
}
} // namespace ovra
