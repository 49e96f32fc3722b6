// A hosted effect tells when its plug-in's output is its input untouched while it runs: the
// in-tree pass-through plug-in is told after half a second of sounding input, effects that change
// the sound never are, silence says nothing, and the system's convolution reverb, which cannot
// start in the program's chain blocks and passes its input through, is told there, and not in
// blocks it can run in.
#include "hosting/HostedEffect.h"
#include "hosting/HostedPluginDescription.h"
#include "hosting/PluginSettings.h"
#include "model/Identifiers.h"
#include "support/PluginFixtures.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <memory>

namespace ids = ovra::ids;

namespace
{
constexpr int watchBlock = 512;
// The block the program's chains run in behind a device block of 512 samples.
constexpr int programChainBlock = 576;

struct PassThroughWatch : ::testing::Test
{
    PassThroughWatch()
        : settings(folder.file("watch-Ovra.settings"))
    {
        ovra::test::trialInProgram(settings.creationTrials());
    }

    // The plug-in loaded at the rate; null (with a failure) when it did not load.
    std::unique_ptr<ovra::HostedEffect> load(const juce::File& bundle, double rate, int block = watchBlock)
    {
        const auto description = ovra::test::describeSafeFixture(bundle);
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
        EXPECT_TRUE(effect->isLoaded()) << effect->getErrorText();
        return effect->isLoaded() ? std::move(effect) : nullptr;
    }

    // Blocks of noise (or of silence) for that long at the rate.
    void feed(ovra::HostedEffect& effect, double seconds, double rate, bool silent = false, int block = watchBlock)
    {
        juce::AudioBuffer<float> buffer(2, block);
        for (int done = 0; done < static_cast<int>(seconds * rate); done += block)
        {
            buffer.clear();
            if (!silent)
                for (int ch = 0; ch < 2; ++ch)
                    for (int i = 0; i < block; ++i)
                        buffer.setSample(ch, i, 0.5f * (random.nextFloat() * 2.0f - 1.0f));
            effect.process(buffer, block, nullptr, nullptr);
        }
    }

    ovra::test::TempFolder folder;
    ovra::PluginSettings settings;
    juce::Random random{11};
};

TEST_F(PassThroughWatch, APlugInThatLeavesItsInputUntouchedIsToldAndOneThatChangesItIsNot)
{
    constexpr double rate = 48000.0;
    struct Case
    {
        const char* what;
        juce::File bundle;
        bool untouched;
    };
    const Case cases[] = {{"pass-through", ovra::test::params40Fixture(), true},
                          {"gain with latency", ovra::test::gainFixture(), false},
                          {"echo", ovra::test::echoFixture(), false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        auto effect = load(c.bundle, rate);
        ASSERT_NE(effect, nullptr);
        feed(*effect, 2.0, rate, true);
        EXPECT_FALSE(effect->passesInputThrough()) << "silence in and out says nothing";
        feed(*effect, 0.3, rate);
        EXPECT_FALSE(effect->passesInputThrough()) << "not after 0.3 s";
        feed(*effect, 0.3, rate);
        EXPECT_EQ(effect->passesInputThrough(), c.untouched);
    }
}

TEST_F(PassThroughWatch, ABlockThePlugInChangesEndsTheVerdict)
{
    constexpr double rate = 48000.0;
    auto effect = load(ovra::test::gainFixture(), rate);
    ASSERT_NE(effect, nullptr);
    // The gain plug-in delays by 32 samples: constant input comes out untouched once the
    // delay is full, and a change of level shows that it works.
    juce::AudioBuffer<float> buffer(2, watchBlock);
    const auto constant = [&](float level, double seconds)
    {
        for (int done = 0; done < static_cast<int>(seconds * rate); done += watchBlock)
        {
            for (int ch = 0; ch < 2; ++ch)
                juce::FloatVectorOperations::fill(buffer.getWritePointer(ch), level, watchBlock);
            effect->process(buffer, watchBlock, nullptr, nullptr);
        }
    };
    constant(0.25f, 1.0);
    ASSERT_TRUE(effect->passesInputThrough()) << "a constant level through a pure delay reads as untouched";
    constant(0.5f, 0.02);
    EXPECT_FALSE(effect->passesInputThrough());
}

TEST_F(PassThroughWatch, TheSystemsReverbThatCannotStartInTheProgramsBlocksIsTold)
{
    const juce::File bundle("/usr/lib/vst3/ZamVerb.vst3");
    if (!bundle.exists())
        GTEST_SKIP() << "zam-plugins is not installed";
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "a system plug-in without C++ objects behind its interfaces";
#endif
    // Its convolution starts only in blocks of a power of two: in the program's chains it
    // passes its input through at any wet share.
    constexpr double rate = 26040.0;
    for (const int block : {programChainBlock, 512})
    {
        SCOPED_TRACE(block);
        auto effect = load(bundle, rate, block);
        ASSERT_NE(effect, nullptr);
        const auto& table = effect->getParameterTable();
        for (int i = 0; i < effect->getExposedCount(); ++i)
            if (table[static_cast<size_t>(i)].name.startsWith("Wet"))
            {
                effect->setValue(i, 1.0f);
                effect->setParameter(i, 1.0f);
            }
        feed(*effect, 1.5, rate, false, block);
        EXPECT_EQ(effect->passesInputThrough(), block == programChainBlock);
    }
}
} // namespace
