#include "processor/ProjectOutputStageOverride.h"

#include "processor/EngineSettingValues.h"

#include "engine/AudioEngine.h"
#include "model/Identifiers.h"
#include "model/PadManager.h"
#include "processor/EngineSettingValues.h"
#include "processor/settings/ProjectSettings.h"
#include "processor/settings/SettingsStore.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

namespace ovra
{
namespace
{
class ProjectOutputStageOverrideTest : public testing::Test
{
protected:
    // A project settings tree with the given engine properties.
    static juce::ValueTree projectSettings(std::initializer_list<std::pair<juce::Identifier, juce::var>> engineValues)
    {
        juce::ValueTree settings(ids::settings);
        juce::ValueTree engineSection(ids::engine);
        for (const auto& [key, value] : engineValues)
            engineSection.setProperty(key, value, nullptr);
        settings.appendChild(engineSection, nullptr);
        return settings;
    }

    const EngineSettings& machine() const { return engine.getEngineSettings(); }
    juce::var engineSettingValueForTest(const juce::Identifier& key) const { return engineSettingValue(engine, key); }

    juce::ValueTree root{ids::projectState};
    PadManager pads{root};
    AudioEngine engine{pads};
};

TEST_F(ProjectOutputStageOverrideTest, ClampsProjectValuesAndPutsTheMachineValuesBack)
{
    struct Case
    {
        juce::Identifier key;
        juce::var projectValue;
        juce::var applied;
    };
    const Case cases[] = {
        {ids::sp1200SampleRate, 96000, 48000},
        {ids::sp1200SampleRate, 1000, 8000},
        {ids::previewGain, -1.0, 0.0},
        {ids::engineBitDepth, 40, 24},
        {ids::sp1200Mode, 7, 2},
        {ids::routedChannelsStayInMain, false, false},
        {ids::inputPhaseInversionEnabled, "1", true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.key.toString() + " = " + c.projectValue.toString());
        const auto before = engineSettingValueForTest(c.key);
        {
            ProjectOutputStageOverride override;
            override.apply(projectSettings({{c.key, c.projectValue}}), engine);
            EXPECT_TRUE(override.isApplied());
            EXPECT_TRUE(override.remembers(c.key));
            EXPECT_EQ(engineSettingValueForTest(c.key), c.applied);
            override.restore();
            EXPECT_EQ(engineSettingValueForTest(c.key), before);
            EXPECT_FALSE(override.isApplied());
        }
    }
}

TEST_F(ProjectOutputStageOverrideTest, BitDepthDrivesTheDerivedTwelveBitPath)
{
    engine.applyEngineSetting(ids::engineBitDepth, 16);
    ASSERT_FALSE(machine().twelveBitPath.dacInl);

    ProjectOutputStageOverride override;
    override.apply(projectSettings({{ids::engineBitDepth, 12}, {ids::outputDacInlEnabled, true}}), engine);
    EXPECT_TRUE(machine().twelveBitPath.dacInl);

    override.restore();
    EXPECT_EQ(machine().bitDepth, 16);
    EXPECT_FALSE(machine().twelveBitPath.dacInl);
}

TEST_F(ProjectOutputStageOverrideTest, OnlyTheCurrentProjectsKeysAreRestoredAndNothingStacks)
{
    ProjectOutputStageOverride override;
    override.apply(projectSettings({{ids::loopRepeats, 3}, {ids::sp1200SampleRate, 44100}}), engine);
    EXPECT_EQ(machine().machineRate, 44100);

    // The machine changes its own rate while the first project is open (the settings screen).
    engine.applyEngineSetting(ids::sp1200SampleRate, 32000);

    // The next project carries only the bit depth: the rate goes back to what the machine had
    // before the first project, and is not touched again by the following restore.
    override.apply(projectSettings({{ids::engineBitDepth, 8}}), engine);
    EXPECT_EQ(machine().machineRate, 26040);
    EXPECT_FALSE(override.remembers(ids::sp1200SampleRate));
    engine.applyEngineSetting(ids::sp1200SampleRate, 30000);

    override.restore();
    EXPECT_EQ(machine().bitDepth, 12);
    EXPECT_EQ(machine().machineRate, 30000);

    // A second restore in a row changes nothing.
    engine.applyEngineSetting(ids::engineBitDepth, 10);
    override.restore();
    EXPECT_EQ(machine().bitDepth, 10);
}

TEST_F(ProjectOutputStageOverrideTest, MetronomeSoundIsLaidOverAndDestructionRestoresEverything)
{
    engine.setMetronomeSound("classic");
    {
        juce::ValueTree settings(ids::settings);
        juce::ValueTree metronome(ids::metronome);
        metronome.setProperty(ids::metronomeSound, "sine", nullptr);
        settings.appendChild(metronome, nullptr);
        juce::ValueTree engineSection(ids::engine);
        engineSection.setProperty(ids::outputStageEnabled, false, nullptr);
        settings.appendChild(engineSection, nullptr);

        ProjectOutputStageOverride override;
        EXPECT_EQ(override.machineMetronomeSound(), "default");
        override.apply(settings, engine);
        EXPECT_EQ(engine.getMasterStage().getClickKind(), "sine");
        EXPECT_EQ(override.machineMetronomeSound(), "classic");
        EXPECT_FALSE(machine().output.stageEnabled);
    }
    EXPECT_EQ(engine.getMasterStage().getClickKind(), "classic");
    EXPECT_TRUE(machine().output.stageEnabled);
}

TEST(ProjectSettingsTest, WriteFromMachineCopiesTheCarriedKeysIntoTheirSections)
{
    test::TempFolder temp;
    SettingsStore store(temp.file("daw-Ovra/daw-Ovra.settings"));
    juce::ValueTree project(ids::projectState);
    // An old copy is replaced as a whole.
    ProjectSettings::section(project, "engine").setProperty("stale", 1, nullptr);

    ProjectSettings::writeFromMachine(project, store);

    const auto settings = project.getChildWithName(ids::settings);
    ASSERT_TRUE(settings.isValid());
    EXPECT_FALSE(settings.getChildWithName(ids::engine).hasProperty("stale"));
    int carried = 0;
    for (const auto& descriptor : settingsSchema())
    {
        if (!descriptor.carriedByProject)
            continue;
        ++carried;
        const auto child = settings.getChildWithName(projectChildForSection(descriptor.section));
        EXPECT_EQ(child.getProperty(descriptor.key), store.get(descriptor.key)) << descriptor.key.toString();
    }
    EXPECT_GT(carried, 0);

    ProjectSettings::remove(project);
    EXPECT_FALSE(project.getChildWithName(ids::settings).isValid());
}
} // namespace
} // namespace ovra
