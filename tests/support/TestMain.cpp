#include "hosting/HostedEffect.h"
#include "platform/FolderListing.h"
#include "platform/SettingsFolder.h"
#include "support/LeftoverChildren.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <cstdlib>
#include <iostream>

namespace
{
juce::JUCEApplicationBase* noApplication()
{
    return nullptr;
}

// The framework's audio format readers assert on damaged data, which they then refuse or
// skip; tests that feed damaged files meet these on purpose.
bool isDamagedAudioHint(const juce::String& fileName)
{
    for (const char* reader : {"juce_WavAudioFormat.cpp", "juce_AiffAudioFormat.cpp", "juce_FlacAudioFormat.cpp",
                               "juce_OggVorbisAudioFormat.cpp", "juce_MP3AudioFormat.cpp"})
        if (fileName.startsWith(reader))
            return true;
    return false;
}

// The framework's JACK device asserts when its server goes away; tests that kill their JACK
// server meet this on purpose.
bool isJackServerGoneHint(const juce::String& fileName)
{
    return fileName.startsWith("juce_linux_JackAudio.cpp:549");
}

// A plug-in built on the framework runs its messages on a thread of its own until its host
// opens an editor and lends it the host's event loop; meanwhile it asks for restarts (a new
// latency, say) from that thread, which the framework's host copes with but asserts on.
bool isPluginOwnThreadRestartHint(const juce::String& fileName)
{
    return fileName.startsWith("juce_VST3PluginFormat.cpp:3635");
}

// The framework's VST3 host looks a plug-in's descriptor up with operator[] when the descriptor
// is ready: when the plug-in's editor closes in the same pass of the event loop, after the
// descriptor was found ready, the look-up puts an empty entry back, which the host's run loop
// unregisters once more when the last plug-in instance goes, and the event loop asserts that
// it holds no such descriptor. The program registers no descriptors of its own.
bool isVst3RunLoopStaleDescriptorHint(const juce::String& fileName)
{
    return fileName.startsWith("juce_linux_Messaging.cpp:165");
}

// Test builds keep jassert on (OVRA_ENABLE_ASSERTIONS) and log every failed one through
// juce::Logger. This logger passes each line on to stderr and turns a failed assertion into
// a test failure; outside a running test (static set-up or tear-down) it aborts, so that
// the failure cannot go unnoticed either. Only the hints above are let through.
class AssertionFailingLogger final : public juce::Logger
{
protected:
    void logMessage(const juce::String& message) override
    {
        std::cerr << message << std::endl;
        static const juce::String prefix("JUCE Assertion failure in ");
        if (!message.startsWith(prefix) || isDamagedAudioHint(message.substring(prefix.length()))
            || isJackServerGoneHint(message.substring(prefix.length()))
            || isPluginOwnThreadRestartHint(message.substring(prefix.length()))
            || isVst3RunLoopStaleDescriptorHint(message.substring(prefix.length())))
            return;
        if (::testing::UnitTest::GetInstance()->current_test_info() != nullptr)
        {
            ADD_FAILURE() << message;
            return;
        }
        std::abort();
    }
};
} // namespace

// Every test program initialises JUCE once, on the thread that runs the tests, which
// therefore is the message thread. The framework is told it runs inside a standalone
// application, as the program does, so that windows get the same X11 set-up
// (thread support and tolerant error handlers) as in the real program.
// Settings written by a test never reach the user's own settings folder: unless the
// environment names one, the whole program uses a fresh temporary folder.
int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    // Never destroyed: assertions may fire while static objects are torn down.
    static auto* logger = new AssertionFailingLogger;
    juce::Logger::setCurrentLogger(logger);
    juce::File temporarySettings;
    if (const char* folder = std::getenv(ovra::platform::settingsFolderOverrideVariable); folder == nullptr || *folder == '\0')
    {
        temporarySettings = juce::File::createTempFile("ovra-test-settings");
        temporarySettings.createDirectory();
        ::setenv(ovra::platform::settingsFolderOverrideVariable, temporarySettings.getFullPathName().toRawUTF8(), 1);
        // The maker's shared folder (the news cache) too.
        ::setenv("XDG_DATA_HOME", temporarySettings.getChildFile("data").getFullPathName().toRawUTF8(), 1);
    }
    // Editors start the news and update fetches: tests never reach the maker's servers. A
    // closed local port refuses at once.
    ::setenv("OVRA_NEWS_BASE_URL", "http://127.0.0.1:9", 0);
    ::setenv("OVRA_UPDATE_BASE_URL", "http://127.0.0.1:9", 0);

    juce::JUCEApplicationBase::createInstance = &noApplication;
    int result = 0;
    {
        juce::ScopedJuceInitialiser_GUI juce;
        // Plug-in effect slots hold hosted effects, as the engine sets up in the program.
        ovra::HostedEffect::installAsEffectMaker();
        result = RUN_ALL_TESTS();
    }
    // Through the program's own layer: the settings folder holds folder links whose targets'
    // names are not text, which the framework reads as text.
    if (temporarySettings != juce::File())
        ovra::platform::removeFolderTree(temporarySettings);
    // No process of the tests outlives them.
    for (const auto& child : ovra::test::endLeftoverChildren())
        std::cerr << "A child process still ran when the tests ended and was ended: " << child.pid << " "
                  << child.commandLine << std::endl;
    return result;
}
