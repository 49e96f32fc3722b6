#include "hosting/HostedEffect.h"
#include "platform/SettingsFolder.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <cstdlib>

namespace
{
juce::JUCEApplicationBase* noApplication()
{
    return nullptr;
}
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

    juce::File temporarySettings;
    if (const char* folder = std::getenv(ovra::platform::settingsFolderOverrideVariable); folder == nullptr || *folder == '\0')
    {
        temporarySettings = juce::File::createTempFile("ovra-test-settings");
        temporarySettings.createDirectory();
        ::setenv(ovra::platform::settingsFolderOverrideVariable, temporarySettings.getFullPathName().toRawUTF8(), 1);
    }

    juce::JUCEApplicationBase::createInstance = &noApplication;
    int result = 0;
    {
        juce::ScopedJuceInitialiser_GUI juce;
        // Plug-in effect slots hold hosted effects, as the engine sets up in the program.
        ovra::HostedEffect::installAsEffectMaker();
        result = RUN_ALL_TESTS();
    }
    if (temporarySettings != juce::File())
        temporarySettings.deleteRecursively();
    return result;
}
