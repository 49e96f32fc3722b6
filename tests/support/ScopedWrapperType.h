#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace ovra::test
{
// Makes the processors built while it lives believe they run under the given wrapper, the
// way a plug-in wrapper or the application's standalone holder announces it before it
// builds its processor.
class ScopedWrapperType
{
public:
    explicit ScopedWrapperType(juce::AudioProcessor::WrapperType type)
        : mPrevious(juce::PluginHostType::jucePlugInClientCurrentWrapperType)
    {
        juce::PluginHostType::jucePlugInClientCurrentWrapperType = type;
        juce::AudioProcessor::setTypeOfNextNewPlugin(type);
    }
    ~ScopedWrapperType()
    {
        juce::PluginHostType::jucePlugInClientCurrentWrapperType = mPrevious;
        juce::AudioProcessor::setTypeOfNextNewPlugin(mPrevious);
    }

    ScopedWrapperType(const ScopedWrapperType&) = delete;
    ScopedWrapperType& operator=(const ScopedWrapperType&) = delete;

private:
    juce::AudioProcessor::WrapperType mPrevious;
};
} // namespace ovra::test
