/*
 * Keeps the machine settings in one in-memory value tree and merges them into a settings file that
 * other processes also write. A set() changes the tree (through a binding, if there is one) and
 * marks the key unsaved; when the message loop comes round, writeOverFile() reads the file's tree
 * under the locks, lays the unsaved keys over it, adopts the result as the live tree and writes
 * it. Keys leave the unsaved set after a successful write, so a failure is made good by a later
 * one. Project-scoped values set before their owner binds wait in the tree as deferred keys, and
 * writeTree() strips them from what reaches the file.
 */
#include "processor/settings/SettingsStore.h"

#include "model/Identifiers.h"
#include "platform/AtomicFileWrite.h"
#include "platform/LogLine.h"
#include "platform/SettingsFileAccess.h"
#include "platform/SettingsDamageNotices.h"
#include "platform/SettingsFileChange.h"
#include "platform/SettingsSaveFailures.h"
#include "platform/SettingsFolder.h"
#include "platform/WritableText.h"
#include "platform/XmlText.h"
#include "processor/settings/PropertiesFileText.h"
#include "processor/settings/SettingsFileSalvage.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <tuple>
#include <unordered_map>
#include <utility>
#include <vector>

namespace ovra
{
namespace
{
const SettingDescriptor* descriptorOf(const juce::Identifier& key)
{
    return findSettingDescriptor(key);
}

// A key without a descriptor counts as not project-scoped, so its value is written to the file
// like a machine setting.
bool isProjectScoped(const juce::Identifier& key)
{
    const auto* descriptor = descriptorOf(key);
    return descriptor != nullptr && descriptor->projectScoped;
}

bool isWholeInt64Text(const juce::String& text)
{
    const auto trimmed = text.trim().toStdString();
    if (trimmed.empty())
        return false;
    long long value = 0;
    const auto* end = trimmed.data() + trimmed.size();
    const auto [ptr, ec] = std::from_chars(trimmed.data(), end, value, 10);
    // Parsing must consume the whole text: "12" passes, while "12abc" and "1.5" stop early, and a
    // number beyond 64 bits sets the error code.
    return ec == std::errc() && ptr == end;
}

} // namespace

juce::PropertiesFile::Options settingsFileOptions()
{
    return platform::settingsFileOptions();
}

juce::CriticalSection& settingsFileMutex()
{
    return platform::settingsFileMutex();
}

juce::InterProcessLock& settingsFileLock(const juce::File& settingsFile)
{
    return platform::settingsFileLock(settingsFile);
}

bool isBooleanText(const juce::String& text)
{
    const auto t = text.trim().toLowerCase();
    return t == "0" || t == "1" || t == "true" || t == "false";
}

bool isNumberText(const juce::String& text)
{
    const auto trimmed = text.trim();
    // The character filter keeps out "inf" and "nan", which from_chars would accept. It does not
    // check the form: "1-2" gets through here and fails below because parsing stops at the minus.
    if (trimmed.isEmpty() || !trimmed.containsOnly("0123456789+-.eE"))
        return false;
    const auto utf8 = trimmed.toStdString();
    double value = 0.0;
    const auto* end = utf8.data() + utf8.size();
    const auto [ptr, ec] = std::from_chars(utf8.data(), end, value);
    // "1e999" passes the filter but is out of range for a double, so the error code refuses it.
    return ec == std::errc() && ptr == end && std::isfinite(value);
}

SettingsStore::SettingsStore()
    : SettingsStore(platform::settingsFile())
{
}

SettingsStore::SettingsStore(const juce::File& file)
    : mFile(file)
    , mSettingsTree(ids::settings)
{
    // Needs the empty tree made above: load() returns without adopting anything when the file
    // holds no settings, and the store then works on that tree.
    load();
}

SettingsStore::~SettingsStore()
{
    flush();
    if (mProperties != nullptr)
    {
        // Everything this store changed was written by now; nothing may be written late
        // without the locks.
        mProperties->setNeedsToBeSaved(false);
    }
}

juce::PropertiesFile* SettingsStore::propertiesFile()
{
    // Opened on first use. After a failure the pointer stays null, so the next call tries again.
    if (mProperties == nullptr)
    {
        if (!mFile.getParentDirectory().createDirectory())
        {
            platform::logLine("Settings", "Could not create the settings folder " +
                                          mFile.getParentDirectory().getFullPathName());
            return nullptr;
        }
        mProperties = openPropertiesFile(mFile, settingsFileOptions(), "Settings");
    }
    return mProperties.get();
}

void SettingsStore::keepUnreadableText(const juce::String& text, const juce::String& what)
{
    // readFileTree() meets the same damaged text again at each write until the file is replaced;
    // remembering it avoids repeated copies, notices and log lines.
    if (text == mLastKeptText)
        return;
    auto side = mFile.getSiblingFile(mFile.getFileName() + ".unreadable");
    // A side file left by an earlier run with this very text is reused, but the notice is still
    // given.
    if (!(side.existsAsFile() && side.loadFileAsString() == text))
    {
        // The name is taken by something else, so a numbered sibling is chosen and the earlier
        // text is not overwritten.
        if (side.exists())
            side = side.getNonexistentSibling(false);
        const auto bytes = text.toStdString();
        if (!platform::writeFileAtomically(side, bytes.data(), bytes.size()))
        {
            platform::logLine("Settings",
                          "The " + what + " in " + mFile.getFullPathName() +
                              " could not be read and could not be set aside; kept the readable values");
            // Remembered after a failure too, so the same text is not tried and logged again at
            // the next write.
            mLastKeptText = text;
            return;
        }
    }
    mLastKeptText = text;
    mDamageNotice = "The " + what + " (" + mFile.getFullPathName() +
                    ") could not be read. The values that could still be read were kept; the others are back "
                    "at their defaults. The damaged text was set aside as " + side.getFullPathName() + ".";
    platform::logLine("Settings", "The " + what + " in " + mFile.getFullPathName() +
                                  " could not be read; kept the readable values and set " +
                                  "the text aside in " + side.getFullPathName());
}

void SettingsStore::salvageIfDamaged(juce::PropertiesFile& properties)
{
    // A file that does not exist is a fresh start, not damage.
    if (properties.isValidFile() || !mFile.existsAsFile())
        return;
    const auto text = mFile.loadFileAsString();
    // Must come before the file is flagged for saving, since the next save replaces the damaged
    // text on disk.
    keepUnreadableText(text, "settings file");
    const auto salvaged = salvagePropertiesValues(text);
    // The inner settings text may itself be damaged. Noting it here lets readFileTree() salvage
    // its values without setting the same content aside a second time.
    for (const auto& [name, value] : salvaged)
        if (name == machineSettingsKey)
            mSalvagedMachineSettings = value; // already set aside with the whole file
    setPropertiesInOrder(properties, salvaged);
    // Write a readable file again at the next save.
    properties.setNeedsToBeSaved(true);
}

bool SettingsStore::withLockedFile(const std::function<void(juce::PropertiesFile&)>& change)
{
    auto* properties = propertiesFile();
    if (properties == nullptr)
        return false;

    return platform::withSettingsFileLocks(
        mFile,
        [&]
        {
            // Unchanged since this store last read or wrote it: what the properties hold is
            // what the file holds.
            if (!(mKnownStampValid && platform::settingsFileStamp(mFile) == mKnownStamp))
            {
                // Cleared before reading and set again at the end, so a reload or save that goes
                // wrong makes the next write read the file again.
                mKnownStampValid = false;
                reloadPropertiesFile(*properties, "Settings");
                salvageIfDamaged(*properties);
            }
            change(*properties);

            // Held across the check and the save, so the values cannot change between the two.
            const juce::ScopedLock fileLock(properties->getLock());
            bool holds = true;
            if (properties->needsToBeSaved())
            {
                // A failed save keeps the old file; this store's tree still holds every value,
                // and the next save writes them again.
                holds = savePropertiesFile(*properties, mFile, "Settings");
            }
            // A file read whole (or written whole) is known until someone else changes it.
            mKnownStampValid = holds && properties->isValidFile();
            // Taken while the file locks are still held, so the stamp describes this store's own
            // read or write and a later write by another process shows up as a difference.
            if (mKnownStampValid)
                mKnownStamp = platform::settingsFileStamp(mFile);
            return holds;
        },
        "Settings");
}

// Gives a tree separate from the live one, so callers can lay values over it before adopting it:
// an empty tree when the file has no settings, the file's tree when it parses, or a copy of the
// live tree with the salvaged values on top.
juce::ValueTree SettingsStore::readFileTree(juce::PropertiesFile& properties)
{
    const auto text = properties.getValue(machineSettingsKey);
    if (text.isEmpty())
        return juce::ValueTree(ids::settings);

    // Well-formed XML with a different root tag is treated as unreadable too.
    if (auto xml = platform::parseXmlText(text); xml != nullptr && xml->hasTagName(ids::settings.toString()))
    {
        auto tree = juce::ValueTree::fromXml(*xml);
        if (tree.isValid())
            return tree;
    }

    // Keep what can be read, laid over what this process already holds.
    if (text != mSalvagedMachineSettings)
        keepUnreadableText(text, "machine settings");
    // A key that cannot be salvaged thereby keeps the value this process already has instead of
    // vanishing.
    auto merged = mSettingsTree.createCopy();
    if (text.contains("<settings")) // another document's attributes are no settings
        for (const auto& [name, value] : salvageXmlAttributes(text))
            merged.setProperty(juce::Identifier(name), value, nullptr);
    return merged;
}

juce::String SettingsStore::takeDamageNotice()
{
    juce::StringArray notices;
    notices.add(platform::takeSettingsDamageNotices());
    notices.add(std::exchange(mDamageNotice, {}));
    // With one of the two sources empty, the join would otherwise leave stray blank lines.
    notices.removeEmptyStrings();
    return notices.joinIntoString("\n\n");
}

void SettingsStore::writeTree(juce::PropertiesFile& properties, const juce::ValueTree& tree)
{
    // The caller has already adopted this tree, and a ValueTree is a shared handle: without the
    // copy, stripping would remove the deferred project values from the live tree.
    auto copy = tree.createCopy();
    stripProjectScopedKeys(copy);
    // Text the file could not hold as it is (a path with a half of a surrogate pair) is written
    // as the store holds it since it was set: with U+FFFD in its place.
    platform::makeTreeWritable(copy);
    auto xml = copy.createXml();
    if (xml == nullptr)
        return;
    auto text = platform::xmlText(*xml);
    if (platform::parseXmlText(text) != nullptr)
    {
        // The property set flags a change when the text differs from what it holds, so writing an
        // identical tree causes no save.
        properties.setValue(machineSettingsKey, text);
        return;
    }
    // What cannot be read back is not written: a value that would make the settings refused at
    // the next start (one of tens of thousands of ampersands, which stay references, say) is
    // left out, and the user is told. The one that cannot be read back even alone goes first,
    // then the costliest to read, so that the others are kept. It keeps its value in this
    // store until the program quits.
    const auto tagName = xml->getTagName();
    // Tests one attribute in an element of its own, which tells a value that is unreadable by
    // itself from one that is too much together with the others.
    const auto readsBackAlone = [&tagName](const juce::String& name, const juce::String& value)
    {
        juce::XmlElement alone(tagName);
        alone.setAttribute(name, value);
        return platform::parseXmlText(platform::xmlText(alone)) != nullptr;
    };
    std::vector<std::tuple<bool, std::int64_t, int, juce::String>> byCost;
    for (int i = 0; i < xml->getNumAttributes(); ++i)
    {
        const auto& name = xml->getAttributeName(i);
        const auto& value = xml->getAttributeValue(i);
        byCost.emplace_back(!readsBackAlone(name, value), platform::xmlValueCopyBytes(value), value.getNumBytesAsUTF8(),
                            name);
    }
    // Descending order of the tuple: a value unreadable alone with cost 10 comes before a readable
    // one with cost 5000, because true sorts above false. Size and then name settle ties.
    std::sort(byCost.begin(), byCost.end(), [](const auto& a, const auto& b) { return a > b; });
    for (const auto& [alone, cost, size, name] : byCost)
    {
        // The list holds its own copies of the names, so removing attributes does not disturb the
        // loop. It stops at the first text that reads back, which keeps the remaining settings.
        xml->removeAttribute(name);
        const auto told = "The setting \"" + name + "\" cannot be kept in the settings file " + mFile.getFullPathName() +
                          " (the file could not be read back with it); it was not saved and is lost when the program quits";
        platform::logLine("Settings", told);
        platform::reportSettingsSaveFailure(told);
        text = platform::xmlText(*xml);
        if (platform::parseXmlText(text) != nullptr)
            break;
    }
    properties.setValue(machineSettingsKey, text);
}

// Lays the project values still waiting for a binding over a tree about to be adopted; without
// this, adopting the file's tree would lose them. writeTree() removes them again from the text.
void SettingsStore::writeDeferredKeys(juce::ValueTree& base) const
{
    for (const auto& name : mDeferredKeys)
    {
        const juce::Identifier key(name);
        if (mSettingsTree.hasProperty(key))
            base.setProperty(key, mSettingsTree.getProperty(key), nullptr);
    }
}

void SettingsStore::writeUnsavedKeys(juce::ValueTree& base) const
{
    // In the tree's order: keys new to the file follow in the order they were first set.
    for (int i = 0; i < mSettingsTree.getNumProperties(); ++i)
    {
        const auto key = mSettingsTree.getPropertyName(i);
        if (mUnsavedKeys.count(key.toString()) > 0)
            base.setProperty(key, mSettingsTree.getProperty(key), nullptr);
    }
}

// Points the live handle at another tree. A ValueTree copied from settingsTree() earlier keeps
// referring to the old one.
void SettingsStore::adopt(const juce::ValueTree& tree)
{
    mSettingsTree = tree;
}

void SettingsStore::stripProjectScopedKeys(juce::ValueTree& tree)
{
    // Backwards, because removing a property shifts the later ones down: after index 2 goes, the
    // old index 3 sits at 2 and has already been checked.
    for (int i = tree.getNumProperties(); --i >= 0;)
    {
        const auto key = tree.getPropertyName(i);
        if (isProjectScoped(key))
            tree.removeProperty(key, nullptr);
    }
}

void SettingsStore::load()
{
    const juce::ScopedLock processWide(settingsFileMutex());
    auto* properties = propertiesFile();
    if (properties == nullptr)
        return;
    // Salvage fills in the property values, so it has to run before the settings text is looked
    // at.
    salvageIfDamaged(*properties);
    if (properties->getValue(machineSettingsKey).isEmpty())
        return;
    auto tree = readFileTree(*properties);
    // Loading must not undo changes that have not reached the file yet.
    writeUnsavedKeys(tree);
    adopt(tree);
}

// Lays the whole live tree over the file, unlike writeOverFile(). With a=1, b=2 in the file and
// a=5 here, the result is a=5, b=2: keys known to the file alone survive.
void SettingsStore::save()
{
    const bool saved = withLockedFile([this](juce::PropertiesFile& properties) {
        auto base = readFileTree(properties);
        for (int i = 0; i < mSettingsTree.getNumProperties(); ++i)
        {
            const auto key = mSettingsTree.getPropertyName(i);
            base.setProperty(key, mSettingsTree.getProperty(key), nullptr);
        }
        adopt(base);
        writeTree(properties, base);
    });
    // After a failure both the unsaved keys and a pending update stay, so the write is tried
    // again.
    if (saved)
    {
        mUnsavedKeys.clear();
        cancelPendingUpdate();
    }
}

void SettingsStore::handleAsyncUpdate()
{
    writeUnsaved();
}

void SettingsStore::flush()
{
    // Cancelled first, so the callback does not write a second time after this.
    cancelPendingUpdate();
    if (!mUnsavedKeys.empty())
        writeUnsaved();
}

void SettingsStore::writeOverFile(const juce::Identifier* key)
{
    const bool saved = withLockedFile([this, key](juce::PropertiesFile& properties) {
        auto base = readFileTree(properties);
        // Clears project-scoped values found in the file. It must precede writeDeferredKeys(),
        // whose values would otherwise be removed as well.
        stripProjectScopedKeys(base);
        if (key != nullptr && mSettingsTree.hasProperty(*key))
            base.setProperty(*key, mSettingsTree.getProperty(*key), nullptr);
        writeUnsavedKeys(base);
        writeDeferredKeys(base);
        // For keys without changes here the file's values win, so what another process wrote
        // becomes visible in this store now.
        adopt(base);
        writeTree(properties, base);
    });
    if (saved)
        mUnsavedKeys.clear();
}

void SettingsStore::persistKey(const juce::Identifier& key)
{
    // Until a write succeeds the key's value lives only here: every later write lays it over
    // the file again, so a failed save never loses it.
    if (!isProjectScoped(key))
        mUnsavedKeys.insert(key.toString());
    writeOverFile(&key);
}

// A bound key is answered by its live owner; otherwise the tree is asked, then the schema default.
// A key with neither value nor descriptor gives a void var.
juce::var SettingsStore::get(const juce::Identifier& key) const
{
    if (const auto binding = mBindings.find(key); binding != mBindings.end())
        return binding->second.getter();

    const auto* descriptor = descriptorOf(key);
    // A project-scoped value that merely came from the file is ignored; one set in this run and
    // still deferred is returned from the tree.
    if (descriptor != nullptr && descriptor->projectScoped && mDeferredKeys.count(key.toString()) == 0)
        return descriptor->defaultValue;
    if (mSettingsTree.hasProperty(key))
        return mSettingsTree.getProperty(key);
    return descriptor != nullptr ? descriptor->defaultValue : juce::var();
}

void SettingsStore::set(const juce::Identifier& key, const juce::var& value)
{
    const bool projectScoped = isProjectScoped(key);
    if (const auto binding = mBindings.find(key); binding != mBindings.end())
    {
        binding->second.applier(value);
        if (projectScoped)
            return;
        // Stores what the owner reports after applying, not what was passed in: if the applier
        // limits 150 to 100, then 100 is kept and written.
        mSettingsTree.setProperty(key, platform::writableValue(binding->second.getter()), nullptr);
        writeWhenTheTurnEnds(key);
        return;
    }

    // The store holds only text it can write: what came in as bytes that are no text (a path
    // in a folder whose name is not UTF-8) is held, written and read back with U+FFFD in its
    // place.
    mSettingsTree.setProperty(key, platform::writableValue(value), nullptr);
    if (projectScoped)
    {
        // No owner exists yet, so the value waits until bind() checks and applies it.
        mDeferredKeys.insert(key.toString());
        return;
    }
    writeWhenTheTurnEnds(key);
}

void SettingsStore::writeWhenTheTurnEnds(const juce::Identifier& key)
{
    // Until a write succeeds the key's value lives only here: every later write lays it over
    // the file again, so neither a failed save nor a skipped one loses it.
    mUnsavedKeys.insert(key.toString());
    triggerAsyncUpdate();
}

void SettingsStore::bind(const juce::Identifier& key, Getter getter, Applier applier, bool reconcile)
{
    jassert(getter != nullptr && applier != nullptr);
    // Replaces an earlier binding of the key. The reference stays usable because std::map does not
    // move its entries.
    auto& binding = mBindings[key] = Binding{std::move(getter), std::move(applier)};

    if (isProjectScoped(key))
    {
        // A deferred value is handed over once. It leaves the set and the tree before the applier
        // runs, and one that does not fit the key's kind is dropped, leaving the owner's own
        // value.
        if (mDeferredKeys.erase(key.toString()) > 0)
        {
            const auto value = mSettingsTree.getProperty(key);
            mSettingsTree.removeProperty(key, nullptr);
            if (isValidForKey(key, value))
                binding.applier(coerceToKind(key, value));
        }
        mSettingsTree.removeProperty(key, nullptr);

        bool wroteUnsaved = false;
        const bool saved = withLockedFile([this, &key, &wroteUnsaved](juce::PropertiesFile& properties) {
            auto base = readFileTree(properties);
            // Must be asked before stripping, which removes the key from this tree.
            const bool fileHeldKey = base.hasProperty(key);
            stripProjectScopedKeys(base);
            writeUnsavedKeys(base);
            writeDeferredKeys(base);
            adopt(base);
            wroteUnsaved = !mUnsavedKeys.empty();
            // Rewrites the text to remove the key from the file or to bring unsaved changes along;
            // otherwise binding a project setting leaves the text alone.
            if (fileHeldKey || wroteUnsaved)
                writeTree(properties, base);
        });
        if (saved && wroteUnsaved)
            mUnsavedKeys.clear();
        return;
    }

    if (!mSettingsTree.hasProperty(key))
        return;
    const auto stored = mSettingsTree.getProperty(key);
    // An unfitting stored value is not applied; it stays in the tree and the owner keeps its own
    // value.
    if (!isValidForKey(key, stored))
        return;
    const auto coerced = coerceToKind(key, stored);
    binding.applier(coerced);
    if (!reconcile)
        return;
    const auto effective = binding.getter();
    // The owner may have limited the value: with 500 stored and 300 in effect, 300 replaces it and
    // is written at once. Without reconcile the stored 500 stays.
    if (effective != coerced)
    {
        mSettingsTree.setProperty(key, platform::writableValue(effective), nullptr);
        persistKey(key);
    }
}

// The store keeps calling the getter and applier until they are erased or replaced, so an owner
// they refer to must outlive the binding. Afterwards get() falls back to the tree.
void SettingsStore::eraseBinding(const juce::Identifier& key)
{
    mBindings.erase(key);
}

// Text is accepted for numbers and booleans because ValueTree::fromXml() gives attributes back as
// strings. Keys without a descriptor accept anything.
bool SettingsStore::isValidForKey(const juce::Identifier& key, const juce::var& value)
{
    const auto* descriptor = descriptorOf(key);
    if (descriptor == nullptr)
        return true;
    switch (descriptor->kind)
    {
    case SettingKind::Bool:
        return value.isBool() || value.isInt() || value.isInt64() || (value.isString() && isBooleanText(value));
    case SettingKind::Int:
        return value.isInt() || value.isInt64() || (value.isString() && isWholeInt64Text(value));
    case SettingKind::Double:
    case SettingKind::Count:
        return value.isDouble() || value.isInt() || value.isInt64() || (value.isString() && isNumberText(value));
    case SettingKind::String:
        return value.isString();
    }
    return false;
}

juce::var SettingsStore::coerceToKind(const juce::Identifier& key, const juce::var& value)
{
    const auto* descriptor = descriptorOf(key);
    if (descriptor == nullptr)
        return value;
    switch (descriptor->kind)
    {
    case SettingKind::Bool:
    {
        // The words are compared first because "true" converts to the integer 0 and would
        // otherwise come out as false. "1" and "0" go through the number below.
        const auto text = value.toString().trim().toLowerCase();
        if (text == "true")
            return true;
        if (text == "false")
            return false;
        return static_cast<juce::int64>(value) != 0;
    }
    case SettingKind::Int:
        return static_cast<int>(value);
    case SettingKind::Double:
        // Rounding to single precision makes 0.1 the same double that an owner holding a float
        // reports, so bind() sees no difference and does not rewrite the file.
        return static_cast<double>(static_cast<float>(static_cast<double>(value)));
    case SettingKind::Count:
        // No float step here: 16777217 would become 16777216.
        return static_cast<double>(value);
    case SettingKind::String:
        return value.toString();
    }
    return value;
}

} // namespace ovra
