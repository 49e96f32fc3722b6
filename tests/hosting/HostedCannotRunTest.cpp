// A hosted effect whose plug-in cannot run at the program's rate and block size is not created:
// its slot fails from the start and says which setting it cannot run at, before any sound. A
// plug-in that runs never counts as failed, whatever it does to the sound: a compressor below
// its threshold and a plug-in that passes its input through load and run. The plug-ins are tried
// in real scanner children, as the program tries them.
#include "hosting/HostedEffect.h"
#include "hosting/HostedPluginDescription.h"
#include "hosting/PluginSettings.h"
#include "hosting/RunCheck.h"
#include "model/Identifiers.h"
#include "support/PluginFixtures.h"
#include "support/SanitizerBuild.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <memory>

namespace ids = ovra::ids;

namespace
{
// The program's engine rate, and the block its chains run in behind a device block of 512.
constexpr double engineRate = 26040.0;
constexpr int programChainBlock = 576;

struct CannotRun : ::testing::Test
{
    CannotRun()
        : settings(folder.file("run-Ovra.settings"))
    {
        ovra::test::trialInProgram(settings.creationTrials());
    }

    // The effect once its plug-in's load has ended, loaded or not.
    std::unique_ptr<ovra::HostedEffect> load(const juce::PluginDescription& description, double rate,
                                             int block)
    {
        settings.knownPlugins().addType(description);
        juce::ValueTree slot(ids::effectSlot);
        slot.setProperty(ids::effectType, "hostedPlugin", nullptr);
        slot.setProperty(ids::effectInstanceId, 3, nullptr);
        ovra::hosted::writeDescriptionToTree(slot, description, 1);
        auto effect = std::make_unique<ovra::HostedEffect>();
        effect->setDocumentContext(settings.hostContext());
        effect->prepare(rate, block);
        effect->loadState(slot);
        EXPECT_TRUE(ovra::test::pumpMessagesUntil([&] { return !effect->isLoading(); }, 60.0));
        return effect;
    }

    ovra::test::TempFolder folder;
    ovra::PluginSettings settings;
};

juce::PluginDescription systemPlugin(const char* name)
{
    const juce::File bundle(juce::String("/usr/lib/vst3/") + name + ".vst3");
    return bundle.exists() ? ovra::test::describeSafeFixture(bundle) : juce::PluginDescription();
}
} // namespace

TEST(CannotRunText, NamesTheRateTheBlockSizeOrBoth)
{
    struct Case
    {
        bool rate;
        bool block;
        const char* text;
    };
    const Case cases[] = {{true, false, "Cannot run at 26040 Hz"},
                          {false, true, "Cannot run in blocks of 576 samples"},
                          {true, true, "Cannot run at 26040 Hz in blocks of 576 samples"},
                          {false, false, "Cannot run at 26040 Hz in blocks of 576 samples"}};
    for (const auto& c : cases)
        EXPECT_EQ(ovra::hosted::describeCannotRun(engineRate, programChainBlock, c.rate, c.block),
                  juce::String(c.text));
    EXPECT_EQ(ovra::hosted::describeCannotRun(22050.5, 64, true, false),
              juce::String("Cannot run at 22050.5 Hz"));
}

TEST_F(CannotRun, TheSystemsReverbFailsFromTheStartAndSaysWhyWhereItCannotStart)
{
    // Even describing the system plug-in calls into it.
    if constexpr (ovra::test::addressSanitized)
    {
        GTEST_SKIP() << "a system plug-in without C++ objects behind its interfaces";
    }
    const auto reverb = systemPlugin("ZamVerb");
    if (reverb.name.isEmpty())
        GTEST_SKIP() << "zam-plugins is not installed";
    // Its convolution does not start in the program's chain blocks: it would play dry.
    auto failing = load(reverb, engineRate, programChainBlock);
    EXPECT_FALSE(failing->isLoaded());
    EXPECT_TRUE(failing->isNotFound());
    EXPECT_TRUE(failing->getErrorText().startsWith("Cannot run")) << failing->getErrorText();
    EXPECT_TRUE(failing->getErrorText().contains("576")) << failing->getErrorText();

    // In blocks it can run in it loads and changes the sound.
    auto running = load(reverb, engineRate, 512);
    EXPECT_TRUE(running->isLoaded()) << running->getErrorText();
}

TEST_F(CannotRun, PlugInsThatRunLoadWhateverTheyDoToTheSound)
{
    if constexpr (ovra::test::addressSanitized)
    {
        GTEST_SKIP() << "a system plug-in without C++ objects behind its interfaces";
    }
    struct Case
    {
        const char* what;
        juce::PluginDescription description;
    };
    // The compressor at its defaults (threshold 0 dB) leaves noise at -6 dBFS untouched, as the
    // pass-through fixture leaves everything: neither may count as failed.
    const Case cases[] = {{"compressor below threshold", systemPlugin("ZamCompX2")},
                          {"pass-through", ovra::test::describeSafeFixture(ovra::test::params40Fixture())},
                          {"echo", ovra::test::describeSafeFixture(ovra::test::echoFixture())}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        if (c.description.name.isEmpty())
            continue; // zam-plugins not installed
        auto effect = load(c.description, engineRate, programChainBlock);
        EXPECT_TRUE(effect->isLoaded()) << effect->getErrorText();
        EXPECT_FALSE(effect->isNotFound());
        EXPECT_TRUE(effect->getErrorText().isEmpty());
    }
}
