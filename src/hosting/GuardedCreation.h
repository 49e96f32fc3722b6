#pragma once

#include "hosting/HostContext.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <functional>
#include <memory>

namespace ovra::hosted
{
// Receives the created instance (or none, with the error text) on the message thread.
using CreationCallback = std::function<void(std::unique_ptr<juce::AudioPluginInstance>, const juce::String&)>;

// Creates a plug-in instance for a hosted effect or instrument. When the context has creation
// trials, the plug-in is first run in a scanner child with the state it will get (see
// CreationTrials); a failed trial ends the request with its error text and nothing is created
// here. The instance is then made with the format manager's synchronous call inside a message
// of our own on the message thread, with every exception caught.
//
// The callback runs later on the message thread, and only while `alive` reads true: an owner
// that clears its flag first thing in its destructor never receives a late result (the late
// instance is deleted). Whatever instance the callback leaves unclaimed is deleted.
void createInstanceAsyncGuarded(const HostContext& context, const juce::PluginDescription& description,
                                double sampleRate, int blockSize, bool instrument,
                                const juce::MemoryBlock& state, std::shared_ptr<std::atomic<bool>> alive,
                                CreationCallback callback);

// Destroys an instance the way a plug-in expects to be let go of: deactivated and its resources
// released first when it was prepared, then destroyed with the listener removed. A VST3 instance's
// component is kept referenced until every other interface of it has been let go, so that its last
// reference goes last (a plug-in that counts its interfaces apart would otherwise be left with a
// component it refuses to free while its processor is still referenced). An exception from the
// plug-in leaves the instance alone. Message thread; the instance is empty afterwards.
void letGoOfInstance(std::unique_ptr<juce::AudioPluginInstance>& instance, bool prepared,
                     juce::AudioProcessorListener* listener);

// Lets go of an instance whose plug-in threw: the listener is removed and the instance is
// destroyed (or, when it throws again while destroyed, left alone); it is not used again.
void abandonInstance(std::unique_ptr<juce::AudioPluginInstance>& instance, juce::AudioProcessorListener* listener);

// The error text of an exception a plug-in threw.
juce::String describeException(std::exception_ptr error);
} // namespace ovra::hosted
