#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace ovra
{
// Every processor of the process while it lives, for the question whether any has its editor
// open. Any thread may add or remove; the question is the message thread's.
class LiveProcessorList
{
public:
    static void add(const juce::AudioProcessor* processor);
    static void remove(const juce::AudioProcessor* processor);
    static bool anyEditorOpen();
};
} // namespace ovra
