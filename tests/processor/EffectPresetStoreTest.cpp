/*
 * Drives the effect preset store against a real settings file in a temporary folder, and checks
 * both what the store reports and what reached the disk. The file is read and written directly
 * through helpers that bypass the store, so a result held only in memory does not pass for a saved
 * one. Many tests also open a second store on the same file to see what a later start would load.
 * The cases cover replacing and ordering presets, chain slots, unreadable stored text, two stores
 * sharing the file, and writes that fail.
 */
#include "processor/settings/EffectPresetStore.h"

#include "platform/SettingsFileAccess.h"
#include "effects/EffectType.h"
#include "platform/SettingsFolder.h"
#include "processor/settings/SettingsStore.h"
#include "support/QueuedMessages.h"
#include "support/ScopedEnvironment.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>

#include <sys/resource.h>

namespace ovra
{
namespace
{
constexpr int delayType = static_cast<int>(EffectType::delay);
constexpr int chorusType = static_cast<int>(EffectType::chorus);

juce::ValueTree params(double feedback)
{
    juce::ValueTree tree("effectParams");
    tree.setProperty("feedback", feedback, nullptr);
    return tree;
}

// Opens the file afresh on each call, so it returns what is on disk at that moment, not what a
// store holds in memory. A missing key gives an empty string.
juce::String fileValue(const juce::File& file, const juce::String& key)
{
    juce::PropertiesFile properties(file, settingsFileOptions());
    // A PropertiesFile saves itself on destruction when it is marked as changed; clearing the mark
    // keeps this read from ever rewriting the file under test.
    properties.setNeedsToBeSaved(false);
    return properties.getValue(key);
}

// Loads the file first and then sets one key, so other keys already there are written back with
// it. It returns void because the ASSERT macros need that; a failed one leaves only this helper,
// and the calling test goes on.
void setFileValue(const juce::File& file, const juce::String& key, const juce::String& value)
{
    juce::PropertiesFile properties(file, settingsFileOptions());
    properties.setValue(key, value);
    ASSERT_TRUE(file.getParentDirectory().createDirectory());
    ASSERT_TRUE(ovra::platform::savePropertiesFile(properties, file, "Test"));
}

// Copies a real settings file into $OVRA_FUZZ_SEEDS/EffectPresets/ when that is set.
void writePresetsSeed(const juce::File& settingsFile, const juce::String& seedName)
{
    if (const char* seeds = std::getenv("OVRA_FUZZ_SEEDS"); seeds != nullptr && *seeds != '\0')
    {
        const auto folder = juce::File(juce::String::fromUTF8(seeds)).getChildFile("EffectPresets");
        // A failed folder creation or copy is ignored, so exporting a seed cannot change the
        // test's result.
        if (folder.createDirectory())
            settingsFile.copyFileTo(folder.getChildFile(seedName));
    }
}

// Makes every file write of this process beyond a few bytes fail while it lives (also for
// root, whom permissions do not stop).
class ScopedWriteFailure
{
public:
    ScopedWriteFailure()
    {
        // Writing past the size limit raises SIGXFSZ, which by default ends the process. With the
        // signal ignored, the write call returns an error instead, which is the failure the store
        // has to handle.
        mOldHandler = std::signal(SIGXFSZ, SIG_IGN);
        ::getrlimit(RLIMIT_FSIZE, &mOld);
        // Only the soft limit is lowered. The hard limit stays as it was, so the destructor may
        // raise the soft one again without special rights.
        rlimit tiny = mOld;
        tiny.rlim_cur = 8;
        ::setrlimit(RLIMIT_FSIZE, &tiny);
    }
    ~ScopedWriteFailure()
    {
        ::setrlimit(RLIMIT_FSIZE, &mOld);
        // Restored after the limit, so that no write can meet the small limit while the default,
        // fatal handling is back in place.
        std::signal(SIGXFSZ, mOldHandler);
    }

private:
    rlimit mOld{};
    void (*mOldHandler)(int) = nullptr;
};

class EffectPresetStoreTest : public testing::Test
{
protected:
    // The order of these three members matters: the folder's path goes into the environment
    // variable, and only then is the settings file looked up. Moving the file up would resolve it
    // before the override is set.
    test::TempFolder temp;
    test::ScopedEnvironment folder{ platform::settingsFolderOverrideVariable,
                                    temp.file("settings").getFullPathName().toRawUTF8() };
    juce::File file = platform::settingsFile();
};

TEST_F(EffectPresetStoreTest, SavingANameTwiceKeepsOnePresetTheLastAndOtherKeysSurvive)
{
    SettingsStore settings;
    settings.set("theme", "light");
    test::deliverQueuedMessages();
    const auto machineBefore = fileValue(file, SettingsStore::machineSettingsKey);
    ASSERT_TRUE(machineBefore.isNotEmpty());

    EffectPresetStore store;
    // A preset is identified by its exact name and its effect type together. Of these five saves
    // only the last replaces an earlier one: "warm" differs in case and the chorus "Warm" in type,
    // so four presets remain.
    ASSERT_TRUE(store.savePreset("Warm", delayType, params(0.2), 0.5f));
    ASSERT_TRUE(store.savePreset("Cold", delayType, params(0.3), 1.0f));
    ASSERT_TRUE(store.savePreset("warm", delayType, params(0.4), 1.0f));
    ASSERT_TRUE(store.savePreset("Warm", chorusType, params(0.5), 1.0f));
    ASSERT_TRUE(store.savePreset("Warm", delayType, params(0.6), 0.25f));

    // The list follows stored order, and a replaced preset moves to the end: the first "Warm" was
    // saved before "Cold" but its replacement comes last.
    EXPECT_EQ(store.listPresets(delayType), juce::StringArray({ "Cold", "warm", "Warm" }));
    EXPECT_EQ(store.listPresets(chorusType), juce::StringArray({ "Warm" }));
    const auto warm = store.findPreset("Warm", delayType);
    ASSERT_TRUE(warm.isValid());
    EXPECT_EQ(warm.getProperty("effectType").toString(), "delay");
    // 0.25 has an exact binary form, so the float passed in equals this double. A value such as
    // 0.3f would not.
    EXPECT_DOUBLE_EQ(static_cast<double>(warm.getProperty("wetDry")), 0.25);
    EXPECT_DOUBLE_EQ(static_cast<double>(warm.getChild(0).getProperty("feedback")), 0.6);

    EXPECT_EQ(fileValue(file, SettingsStore::machineSettingsKey), machineBefore);
    const auto stored = EffectPresetStore::parsePresets(fileValue(file, EffectPresetStore::presetsKey));
    EXPECT_TRUE(stored.isEquivalentTo(store.presetsTree()));

    EffectPresetStore reopened;
    EXPECT_TRUE(reopened.presetsTree().isEquivalentTo(store.presetsTree()));
    writePresetsSeed(file, "presets.settings");
}

TEST_F(EffectPresetStoreTest, ChainPresetsKeepOnlyTheSlotContent)
{
    juce::ValueTree hostedSlot("effectSlot");
    hostedSlot.setProperty("effectType", 22, nullptr);
    hostedSlot.setProperty("effectInstanceId", 17, nullptr);
    hostedSlot.setProperty("slotIndex", 3, nullptr);
    hostedSlot.setProperty("opaqueState", "AAAA", nullptr);
    hostedSlot.setProperty("hostedKnobParams", "4\n\n\n\n\n\n", nullptr);
    hostedSlot.appendChild(juce::ValueTree("hostedPlugin").setProperty("name", "X", nullptr), nullptr);
    juce::ValueTree plainSlot("effectSlot");
    plainSlot.setProperty("effectType", 17, nullptr);
    plainSlot.setProperty("bypass", true, nullptr);
    plainSlot.appendChild(params(0.1), nullptr);

    EffectPresetStore store;
    ASSERT_TRUE(store.saveChainPreset("Both", { hostedSlot, plainSlot }));
    const auto preset = store.findChainPreset("Both");
    ASSERT_EQ(preset.getNumChildren(), 2);
    const auto first = preset.getChild(0);
    EXPECT_FALSE(first.hasProperty("effectInstanceId"));
    EXPECT_FALSE(first.hasProperty("slotIndex"));
    EXPECT_FALSE(first.hasProperty("bypass"));
    // The slot was given no wetDry, and a missing property would read as 0, so the 1.0 shows that
    // saving fills in a default.
    EXPECT_DOUBLE_EQ(static_cast<double>(first.getProperty("wetDry")), 1.0);
    EXPECT_EQ(first.getProperty("opaqueState").toString(), "AAAA");
    EXPECT_EQ(first.getProperty("hostedKnobParams").toString(), "4\n\n\n\n\n\n") << "the plate's knobs";
    // A new store has only the file to read from. The line breaks are the delicate part: XML
    // parsers turn raw ones inside an attribute into spaces, so they survive only if written as
    // character references.
    EXPECT_EQ(EffectPresetStore().findChainPreset("Both").getChild(0).getProperty("hostedKnobParams").toString(),
              "4\n\n\n\n\n\n")
        << "read back from the file";
    EXPECT_TRUE(first.getChildWithName("hostedPlugin").isValid());
    EXPECT_TRUE(static_cast<bool>(preset.getChild(1).getProperty("bypass")));
    EXPECT_TRUE(preset.getChild(1).getChildWithName("effectParams").isValid());
    EXPECT_EQ(store.listChainPresets(), juce::StringArray({ "Both" }));
    ASSERT_TRUE(store.deleteChainPreset("Both"));
    EXPECT_FALSE(store.findChainPreset("Both").isValid());
}

TEST_F(EffectPresetStoreTest, UnreadableStoredPresetsAreSetAsideBeforeTheFirstWrite)
{
    // The first text is not XML at all; the second is well formed but has the wrong root element.
    // Both must count as unreadable.
    for (const juce::String garbage : { "<<not xml at all", "<settings theme=\"dark\"/>" })
    {
        SCOPED_TRACE(garbage);
        // Starting without a file drops the copy set aside in the previous round, which could
        // otherwise satisfy the check below.
        file.deleteFile();
        ASSERT_TRUE(file.getParentDirectory().createDirectory());
        setFileValue(file, EffectPresetStore::presetsKey, garbage);

        EffectPresetStore store;
        EXPECT_EQ(store.presetsTree().getNumChildren(), 0);
        // Deleting a preset that does not exist still succeeds and still writes, which makes it
        // the smallest change that triggers setting the old text aside.
        ASSERT_TRUE(store.deletePreset("Nothing", delayType));
        EXPECT_EQ(fileValue(file, EffectPresetStore::unreadableKey), garbage);
        EXPECT_TRUE(EffectPresetStore::parsePresets(fileValue(file, EffectPresetStore::presetsKey)).isValid());
    }
}

// A preset an earlier version wrote with a reference to half of a surrogate pair ("&#56575;"),
// which no reader of ours takes, costs that preset alone: the others are listed, the text as it
// was is kept aside by the next change, and the change keeps every preset that could be read.
TEST_F(EffectPresetStoreTest, APresetThatCannotBeReadCostsThatPresetAlone)
{
    ASSERT_TRUE(file.getParentDirectory().createDirectory());
    const juce::String stored = R"(<effectPresets>)"
                                R"(<effectPreset presetName="Cold" effectType="delay" wetDry="1"><effectParams feedback="0.1"/></effectPreset>)"
                                R"(<effectPreset presetName="Pad &#56575;" effectType="delay" wetDry="1"/>)"
                                R"(<effectPreset presetName="Warm" effectType="delay" wetDry="1"><effectParams feedback="0.2"/></effectPreset>)"
                                R"(</effectPresets>)";
    setFileValue(file, EffectPresetStore::presetsKey, stored);
    // Compared later in the form the file gives back, since saving may change the layout of the
    // text. The check below makes sure the reference itself got through: 56575 is 0xDCFF, inside
    // the surrogate range that XML forbids as a character.
    const auto asStored = fileValue(file, EffectPresetStore::presetsKey);
    ASSERT_TRUE(asStored.contains("&#56575;"));
    {
        EffectPresetStore store;
        EXPECT_EQ(store.listPresets(delayType), juce::StringArray({ "Cold", "Warm" }));
        ASSERT_TRUE(store.savePreset("Hot", delayType, params(0.3), 1.0f));
    }
    // Kept whole (the settings file may lay it out on lines of its own).
    EXPECT_EQ(fileValue(file, EffectPresetStore::unreadableKey).removeCharacters(" \n\r\t"),
              asStored.removeCharacters(" \n\r\t"));
    EffectPresetStore reopened;
    EXPECT_EQ(reopened.listPresets(delayType), juce::StringArray({ "Cold", "Warm", "Hot" }));
    EXPECT_DOUBLE_EQ(static_cast<double>(reopened.findPreset("Warm", delayType).getChild(0).getProperty("feedback")), 0.2);
}

TEST_F(EffectPresetStoreTest, TwoStoresOnOneFileKeepEachOthersPresets)
{
    // Both stores are opened before anything is saved, so the second has not seen "A" at that
    // point. If a save wrote back only what its store loaded at the start, "A" would be lost when
    // "B" is saved.
    EffectPresetStore first;
    EffectPresetStore second;
    ASSERT_TRUE(first.savePreset("A", delayType, params(0.1), 1.0f));
    ASSERT_TRUE(second.savePreset("B", delayType, params(0.2), 1.0f));
    ASSERT_TRUE(first.saveChainPreset("C", {}));

    EffectPresetStore reader;
    EXPECT_EQ(reader.listPresets(delayType), juce::StringArray({ "A", "B" }));
    EXPECT_EQ(reader.listChainPresets(), juce::StringArray({ "C" }));
    // The first store also lists "B", which was saved through the other one.
    EXPECT_EQ(first.listPresets(delayType), juce::StringArray({ "A", "B" }));
}

TEST_F(EffectPresetStoreTest, AFailedWriteReturnsFalseAndKeepsThePresets)
{
    EffectPresetStore store;
    ASSERT_TRUE(store.savePreset("Warm", delayType, params(0.2), 1.0f));
    // A ValueTree is a handle to shared data, so a plain assignment would follow later changes and
    // the comparison below would compare the tree with itself.
    const auto before = store.presetsTree().createCopy();
    const auto fileBefore = file.loadFileAsString();
    {
        ScopedWriteFailure failure;
        EXPECT_FALSE(store.savePreset("Warm", delayType, params(0.9), 1.0f));
        EXPECT_FALSE(store.deletePreset("Warm", delayType));
    }
    // Checked once the limit is lifted. The refused save carried 0.9 and the refused delete would
    // have emptied the list, so both the tree in memory and the file must still hold the preset
    // with 0.2.
    EXPECT_TRUE(store.presetsTree().isEquivalentTo(before));
    EXPECT_EQ(file.loadFileAsString(), fileBefore);
    EXPECT_DOUBLE_EQ(static_cast<double>(store.findPreset("Warm", delayType).getChild(0).getProperty("feedback")), 0.2);
}
} // namespace
} // namespace ovra
