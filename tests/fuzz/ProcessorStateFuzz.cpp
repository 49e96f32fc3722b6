// Arbitrary bytes as the state chunk a plug-in host hands back to the processor: the binary
// XML form, the project container or neither. Whatever the chunk, the restore ends, the load
// counters come back down, and the project can be saved again.
#include "FuzzSupport.h"
#include "support/QueuedMessages.h"

#include "platform/SettingsFolder.h"
#include "processor/PluginProcessor.h"
#include "project/ProjectDocument.h"

#include <juce_events/juce_events.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    ovra::fuzz::initialise();
    // Never destroyed: torn down at exit it would delete the framework's shut-down objects
    // after their own static list is gone.
    static const auto* juceRuntime = new juce::ScopedJuceInitialiser_GUI();
    (void)juceRuntime;
    // One processor for the whole run (making one takes far longer than an input), put back to
    // the state it started with before every input, so that no input sees what an earlier one
    // left in the project.
    static ovra::PluginProcessor* processor = [] {
        // Never the user's own settings.
        ::setenv(ovra::platform::settingsFolderOverrideVariable,
                 ovra::fuzz::scratchFolder().getFullPathName().toRawUTF8(), 1);
        return new ovra::PluginProcessor(); // lives for the whole run
    }();
    static const juce::MemoryBlock startState = []
    {
        juce::MemoryBlock state;
        processor->getStateInformation(state);
        return state;
    }();
    processor->setStateInformation(startState.getData(), static_cast<int>(startState.getSize()));
    (void)processor->takePendingProjectNotice();

    processor->setStateInformation(data, static_cast<int>(size));
    (void)processor->takePendingProjectNotice();
    if (processor->getProjectDocument().applyDepth() != 0)
        __builtin_trap();

    juce::MemoryBlock saved;
    processor->getStateInformation(saved);
    if (saved.getSize() < 4)
        __builtin_trap();
    ovra::test::deliverQueuedMessages();
    return 0;
}
