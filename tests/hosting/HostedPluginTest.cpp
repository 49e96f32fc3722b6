// Hosted effects and instruments with the real fixture plug-ins: creation after a trial in a
// scanner child, sound, parameters, state across save and reload, and plug-ins that are gone,
// crash, throw or hang.
#include "hosting/CreationTrials.h"
#include "hosting/HostedEffect.h"
#include "hosting/HostedInstrument.h"
#include "hosting/HostedPluginDescription.h"
#include "hosting/PluginSettings.h"
#include "model/Identifiers.h"
#include "support/AllocationCounter.h"
#include "support/MessageOrder.h"
#include "support/PluginFixtures.h"
#include "support/TempFolder.h"
#include "support/SanitizerBuild.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>

#include <fcntl.h>
#include <unistd.h>

namespace ids = ovra::ids;

namespace
{
constexpr double rate = 48000.0;
constexpr int block = 512;

struct HostedPlugins : ::testing::Test
{
    HostedPlugins()
        : settings(folder.file("daw-Ovra.settings"))
    {
    }

    // Trials in real scanner children (the built program). A good plug-in answers its trial
    // at once; the limit only has to outlast a loaded machine (a sanitizer build starts the
    // child several times slower). The hanging fixture passes its own short limit.
    // `trialsOver`, when given, counts the trials whose job has ended (its outcome is posted
    // by then).
    void enableTrials(int timeoutMs = 60000, std::atomic<int>* trialsOver = nullptr)
    {
        settings.creationTrials().setTimeoutMs(timeoutMs);
        settings.creationTrials().setTransportFactory(
            [trialsOver](const std::atomic<bool>* cancel) -> std::unique_ptr<ovra::IPluginScanTransport>
            {
                if (trialsOver == nullptr)
                    return ovra::test::programTransport(cancel);
                return std::make_unique<CountedTransport>(ovra::test::programTransport(cancel), *trialsOver);
            });
    }

    // A scanner child's transport that counts when the trial that used it let it go.
    struct CountedTransport : ovra::IPluginScanTransport
    {
        CountedTransport(std::unique_ptr<ovra::IPluginScanTransport> transport, std::atomic<int>& over)
            : inner(std::move(transport))
            , released(over)
        {
        }
        ~CountedTransport() override
        {
            inner.reset();
            ++released;
        }
        ovra::ScanStatus scanOne(const juce::String& format, const juce::String& file, int timeoutMs,
                                 juce::OwnedArray<juce::PluginDescription>& results) override
        {
            return inner->scanOne(format, file, timeoutMs, results);
        }
        void close() override { inner->close(); }
        bool launch() override { return inner->launch(); }
        ovra::ScanStatus trialOne(const juce::String& format, const juce::String& file,
                                  const ovra::scanprotocol::TrialSettings& trial, int timeoutMs,
                                  ovra::scanprotocol::TrialReply& reply) override
        {
            return inner->trialOne(format, file, trial, timeoutMs, reply);
        }

        std::unique_ptr<ovra::IPluginScanTransport> inner;
        std::atomic<int>& released;
    };

    juce::PluginDescription know(const juce::File& bundle)
    {
        const auto description = ovra::test::describeSafeFixture(bundle);
        settings.knownPlugins().addType(description);
        return description;
    }

    static juce::ValueTree slotFor(const juce::PluginDescription& description,
                                   const juce::MemoryBlock& state = {})
    {
        juce::ValueTree slot(ids::effectSlot);
        slot.setProperty(ids::effectType, "hostedPlugin", nullptr);
        slot.setProperty(ids::effectInstanceId, 7, nullptr);
        ovra::hosted::writeDescriptionToTree(slot, description, 1);
        if (state.getSize() > 0)
            slot.setProperty(ids::opaqueState, state.toBase64Encoding(), nullptr);
        return slot;
    }

    std::unique_ptr<ovra::HostedEffect> loadEffect(const juce::ValueTree& slot)
    {
        auto effect = std::make_unique<ovra::HostedEffect>();
        effect->setDocumentContext(settings.hostContext());
        effect->prepare(rate, block);
        effect->loadState(slot);
        return effect;
    }

    static bool settle(ovra::HostedEffect& effect, double seconds = 60.0)
    {
        return ovra::test::pumpMessagesUntil([&] { return !effect.isLoading(); }, seconds);
    }

    static int parameterNamed(const ovra::Effect& effect, const juce::String& name)
    {
        const auto& table = effect.getParameterTable();
        for (size_t i = 0; i < table.size(); ++i)
            if (table[i].name == name)
                return static_cast<int>(i);
        return -1;
    }

    ovra::test::TempFolder folder;
    ovra::PluginSettings settings;
};

// What the process writes to its standard error (the descriptor, as a plug-in's C code writes
// it) while the action runs.
juce::String standardErrorWhile(const std::function<void()>& action)
{
    const ovra::test::TempFolder capture;
    const auto file = capture.file("stderr.txt");
    std::fflush(stderr);
    const int saved = ::dup(STDERR_FILENO);
    const int sink = ::open(file.getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (saved < 0 || sink < 0)
        return "could not capture the standard error";
    ::dup2(sink, STDERR_FILENO);
    ::close(sink);
    action();
    std::fflush(stderr);
    ::dup2(saved, STDERR_FILENO);
    ::close(saved);
    return file.loadFileAsString();
}

juce::AudioBuffer<float> sine(int samples, float amplitude)
{
    juce::AudioBuffer<float> buffer(2, samples);
    for (int i = 0; i < samples; ++i)
    {
        const float value =
            amplitude * std::sin(2.0f * juce::MathConstants<float>::pi * 1000.0f * (float)i / (float)rate);
        buffer.setSample(0, i, value);
        buffer.setSample(1, i, value);
    }
    return buffer;
}

void expectHalvedAfterLatency(ovra::HostedEffect& effect)
{
    const float amplitude = juce::Decibels::decibelsToGain(-6.0f);
    const auto input = sine(block, amplitude);
    auto buffer = input;
    effect.process(buffer, block, nullptr, nullptr);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < block; ++i)
        {
            const float expected = i < 32 ? 0.0f : 0.5f * input.getSample(ch, i - 32);
            ASSERT_NEAR(buffer.getSample(ch, i), expected, 1e-6f) << ch << " " << i;
        }
}

TEST_F(HostedPlugins, AnEffectRunsAfterItsTrialAndHalvesAtHalfGain)
{
    enableTrials();
    EXPECT_EQ(settings.creationTrials().trialThreadCount(), 0) << "no trial thread before the first trial";
    const auto description = know(ovra::test::gainFixture());
    auto effect = loadEffect(slotFor(description));
    EXPECT_TRUE(effect->isLoading());
    ASSERT_TRUE(settle(*effect));
    ASSERT_TRUE(effect->isLoaded()) << effect->getErrorText();
    EXPECT_EQ(effect->getLatencySamples(), 32);
    EXPECT_EQ(settings.creationTrials().trialThreadCount(), 2);

    // 20 parameters (and the bypass the plug-in's wrapper adds): the first 16 are exposed, all
    // are listed.
    EXPECT_EQ(effect->getPluginParameterTable().size(), 21u);
    EXPECT_EQ(effect->getExposedCount(), 16);
    EXPECT_EQ(effect->getParamCount(), 16);

    const int gain = parameterNamed(*effect, "Gain");
    ASSERT_GE(gain, 0);
    effect->setValue(gain, 0.5f);
    effect->setParameter(gain, 0.5f);
    expectHalvedAfterLatency(*effect);
}

TEST_F(HostedPlugins, SavedValuesAndStateComeBackAndTheTrialIsNotRepeated)
{
    enableTrials();
    const auto description = know(ovra::test::gainFixture());
    auto slot = slotFor(description);
    auto first = loadEffect(slot);
    ASSERT_TRUE(settle(*first));
    ASSERT_TRUE(first->isLoaded());
    const int gain = parameterNamed(*first, "Gain");
    first->setValue(gain, 0.5f);
    first->setParameter(gain, 0.5f);
    first->saveState(slot);
    EXPECT_TRUE(slot.hasProperty(ids::opaqueState));
    EXPECT_EQ((int)slot.getChildWithName(ids::hostedPlugin).getProperty(ids::hostedFormatVersion), 1);
    first.reset();

    auto again = loadEffect(slot.createCopy());
    ASSERT_TRUE(settle(*again));
    ASSERT_TRUE(again->isLoaded());
    EXPECT_NEAR(again->getParameterValue(parameterNamed(*again, "Gain")), 0.5f, 1e-6f);
    expectHalvedAfterLatency(*again);

    // The first state was tried already; the saved state is new and gets its own trial.
    EXPECT_EQ(settings.creationTrials().childTrialCount(), 2);
    auto third = loadEffect(slot.createCopy());
    ASSERT_TRUE(settle(*third));
    EXPECT_EQ(settings.creationTrials().childTrialCount(), 2);
}

// The bundle went away after it was scanned: the slot keeps its plug-in, the audio passes dry
// and a save writes the slot back exactly as it was read.
TEST_F(HostedPlugins, AMissingBundleKeepsTheSlotAndPassesAudioDry)
{
    enableTrials();
    // Scanned from where it was; then it went away.
    auto description = know(ovra::test::gainFixture());
    settings.knownPlugins().clear();
    description.fileOrIdentifier = folder.file("Moved.vst3").getFullPathName();
    settings.knownPlugins().addType(description);

    auto slot = slotFor(description, juce::MemoryBlock("\x01\x02\x03", 3));
    juce::ValueTree params(ids::effectParams);
    params.setProperty("123456", 0.5, nullptr);
    slot.appendChild(params, nullptr);
    const auto before = slot.createCopy();

    auto effect = loadEffect(slot);
    ASSERT_TRUE(settle(*effect));
    EXPECT_FALSE(effect->isLoaded());
    EXPECT_TRUE(effect->getErrorText().isNotEmpty());

    auto buffer = sine(block, 0.5f);
    const auto input = buffer;
    effect->process(buffer, block, nullptr, nullptr);
    for (int i = 0; i < block; ++i)
        ASSERT_EQ(buffer.getSample(0, i), input.getSample(0, i));

    effect->saveState(slot);
    EXPECT_TRUE(slot.isEquivalentTo(before));
}

// A plug-in whose restored state crashes, throws or hangs is tried in a scanner child first:
// it fails there, is never created in this process, and its slot saves back unchanged.
TEST_F(HostedPlugins, AFaultyPluginFailsItsTrialAndIsNeverCreatedHere)
{
    enableTrials();
    const auto description = know(ovra::test::faultyFixture());
    for (const char* mode : {"crash", "throw", "hang"})
    {
        SCOPED_TRACE(mode);
        // The hanging restore takes 60 s: a short time-out ends its trial; the others answer
        // by themselves, however slowly the machine starts their child.
        settings.creationTrials().setTimeoutMs(juce::String(mode) == "hang" ? 3000 : 60000);
        auto slot = slotFor(description, ovra::test::faultyFixtureState(mode));
        const auto before = slot.toXmlString();
        auto effect = loadEffect(slot);
        ASSERT_TRUE(settle(*effect, 90.0));
        EXPECT_FALSE(effect->isLoaded());
        EXPECT_EQ(effect->getInstanceIfLoaded(), nullptr);
        EXPECT_TRUE(effect->getErrorText().isNotEmpty());
        effect->prepare(rate, block); // a re-prepare touches no plug-in
        effect->saveState(slot);
        EXPECT_EQ(slot.toXmlString(), before);
    }
    // A harmless state loads.
    auto effect = loadEffect(slotFor(description, ovra::test::faultyFixtureState("none")));
    ASSERT_TRUE(settle(*effect, 90.0));
    EXPECT_TRUE(effect->isLoaded()) << effect->getErrorText();
}

// Without trials (a plug-in build) the plug-in is created here; an exception it throws is
// caught and the effect counts as failed.
TEST_F(HostedPlugins, AnExceptionFromAPluginIsCaught)
{
    const auto description = know(ovra::test::faultyFixture());
    auto effect = loadEffect(slotFor(description, ovra::test::faultyFixtureState("throw")));
    ASSERT_TRUE(settle(*effect));
    EXPECT_FALSE(effect->isLoaded());
    EXPECT_TRUE(effect->getErrorText().contains("threw")) << effect->getErrorText();
}

TEST_F(HostedPlugins, AnEffectDestroyedWhileItsRequestRunsGetsNothing)
{
    std::atomic<int> trialsOver{0};
    enableTrials(60000, &trialsOver);
    const auto description = know(ovra::test::gainFixture());
    auto effect = loadEffect(slotFor(description));
    ASSERT_TRUE(effect->isLoading());
    effect.reset();
    // The outcome arrives later and finds no owner: the trial ends, and what it posted is
    // delivered before a message posted after that.
    ASSERT_TRUE(ovra::test::pumpMessagesUntil([&] { return trialsOver.load() > 0; }, 60.0));
    ASSERT_TRUE(ovra::test::deliverEverythingPostedSoFar());
}

TEST_F(HostedPlugins, AnInstrumentPlaysItsLevelWhileANoteIsHeld)
{
    enableTrials();
    const auto description = know(ovra::test::synthFixture());
    ASSERT_TRUE(description.isInstrument);
    juce::ValueTree node(ids::padInstrument);
    node.setProperty(ids::rootNote, 60, nullptr);
    ovra::hosted::writeDescriptionToTree(node, description, 1);

    ovra::HostedInstrument instrument;
    instrument.setHostContext(settings.hostContext());
    instrument.prepare(64, rate);
    instrument.loadFromTree(node);
    EXPECT_EQ(instrument.statusText(), "loading");
    ASSERT_TRUE(ovra::test::pumpMessagesUntil([&] { return instrument.statusText() != "loading"; }, 60.0));
    ASSERT_TRUE(instrument.isLoaded()) << instrument.statusText() << " " << instrument.getErrorText();

    juce::AudioBuffer<float> buffer(2, 64);
    instrument.render(buffer, 64);
    EXPECT_EQ(buffer.getMagnitude(0, 64), 0.0f);
    instrument.queueMidi(0x90, 60, 100);
    instrument.render(buffer, 64);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 64; ++i)
            ASSERT_EQ(buffer.getSample(ch, i), 0.25f);
    instrument.queueMidi(0x80, 60, 0);
    instrument.render(buffer, 64);
    EXPECT_EQ(buffer.getMagnitude(0, 64), 0.0f);
}

// The framework's VST3 host sizes the channel lists it hands a plug-in at the instance's first
// process call: that call is a silent block before the instance is published, so the render's
// first block allocates nothing (what the plug-in allocates itself aside).
TEST_F(HostedPlugins, TheFirstBlockTheRenderGivesANewInstanceAllocatesNothing)
{
    enableTrials();
    auto effect = loadEffect(slotFor(know(ovra::test::gainFixture())));
    ASSERT_TRUE(settle(*effect));
    ASSERT_TRUE(effect->isLoaded()) << effect->getErrorText();

    juce::ValueTree node(ids::padInstrument);
    node.setProperty(ids::rootNote, 60, nullptr);
    ovra::hosted::writeDescriptionToTree(node, know(ovra::test::synthFixture()), 1);
    ovra::HostedInstrument instrument;
    instrument.setHostContext(settings.hostContext());
    instrument.prepare(block, rate);
    instrument.loadFromTree(node);
    ASSERT_TRUE(ovra::test::pumpMessagesUntil([&] { return instrument.statusText() != "loading"; }, 60.0));
    ASSERT_TRUE(instrument.isLoaded()) << instrument.getErrorText();

    auto buffer = sine(block, 0.25f);
    int64_t allocations = 0;
    {
        const ovra::test::AllocationCounter counter;
        effect->process(buffer, block, nullptr, nullptr);
        instrument.render(buffer, block);
        allocations = counter.count();
    }
    EXPECT_EQ(allocations, 0);
}

// A peer's effect from the system's plug-in folder: ten seconds of noise come out finite, and
// its state comes back in a new effect.
TEST_F(HostedPlugins, ASystemEffectRunsTenSecondsOfNoiseAndKeepsItsState)
{
    const juce::File bundle("/usr/lib/vst3/ZamAutoSat.vst3");
    if (!bundle.exists())
        GTEST_SKIP() << "zam-plugins is not installed";
    if constexpr (ovra::test::addressSanitized)
    {
        // These plug-ins build their VST3 interfaces as tables of their own, not C++ objects: the
        // framework's calls through them work by the ABI, but the undefined-behaviour checker's
        // vptr test stops at the first one. The in-tree fixtures cover hosting in this build.
        GTEST_SKIP() << "a system plug-in without C++ objects behind its interfaces";
    }
    enableTrials(30000);
    const auto description = know(bundle);
    ASSERT_TRUE(description.fileOrIdentifier.isNotEmpty());
    auto slot = slotFor(description);
    auto effect = loadEffect(slot);
    ASSERT_TRUE(settle(*effect, 60.0));
    ASSERT_TRUE(effect->isLoaded()) << effect->getErrorText();

    juce::Random random(7);
    juce::AudioBuffer<float> buffer(2, block);
    for (int done = 0; done < 10 * (int)rate; done += block)
    {
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < block; ++i)
                buffer.setSample(ch, i, random.nextFloat() * 2.0f - 1.0f);
        effect->process(buffer, block, nullptr, nullptr);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < block; ++i)
                ASSERT_TRUE(std::isfinite(buffer.getSample(ch, i)));
    }
    effect->saveState(slot);
    const auto saved = effect->getStateBlob();
    auto again = loadEffect(slot.createCopy());
    ASSERT_TRUE(settle(*again, 60.0));
    ASSERT_TRUE(again->isLoaded());
    EXPECT_EQ(again->getStateBlob(), saved);
}

// Removing a peer's effect lets go of it as the plug-in expects: deactivated, released, and its
// component last, so the plug-in frees everything and has nothing to complain about. What it
// prints to the standard error while the effect goes is read back.
TEST_F(HostedPlugins, ASystemEffectRemovedLeavesNothingItCannotFree)
{
    const juce::File bundle("/usr/lib/vst3/ZamComp.vst3");
    if (!bundle.exists())
        GTEST_SKIP() << "zam-plugins is not installed";
    if constexpr (ovra::test::addressSanitized)
    {
        GTEST_SKIP() << "a system plug-in without C++ objects behind its interfaces";
    }
    enableTrials(30000);
    const auto description = know(bundle);
    ASSERT_TRUE(description.fileOrIdentifier.isNotEmpty());
    auto effect = loadEffect(slotFor(description));
    ASSERT_TRUE(settle(*effect, 60.0));
    ASSERT_TRUE(effect->isLoaded()) << effect->getErrorText();
    juce::AudioBuffer<float> buffer(2, block);
    buffer.clear();
    effect->process(buffer, block, nullptr, nullptr);

    const auto printed = standardErrorWhile([&] { effect.reset(); });
    EXPECT_FALSE(printed.contains("still active")) << printed;
    EXPECT_FALSE(printed.contains("warning")) << printed;
}

// A damaged state text never allocates what it announces; the plug-in starts from its own
// defaults.
TEST_F(HostedPlugins, DamagedStateTextsAreNotDecoded)
{
    for (const char* text : {"-1.AAAA", "12.", "2000000000.", "no full stop"})
    {
        SCOPED_TRACE(text);
        juce::ValueTree node(ids::padInstrument);
        node.setProperty(ids::opaqueState, text, nullptr);
        ovra::HostedInstrument instrument;
        instrument.loadFromTree(node);
        EXPECT_EQ(instrument.getStateBlob().getSize(), 0u);
    }
}
} // namespace
