#include "hosting/HostedEffect.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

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
int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    juce::JUCEApplicationBase::createInstance = &noApplication;
    juce::ScopedJuceInitialiser_GUI juce;
    // Plug-in effect slots hold hosted effects, as the engine sets up in the program.
    ovra::HostedEffect::installAsEffectMaker();
    return RUN_ALL_TESTS();
}
