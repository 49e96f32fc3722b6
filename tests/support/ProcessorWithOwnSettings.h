// A processor under a given wrapper with a settings file of its own (in a folder the test
// owns), whose scanner children and plug-in trials run the built program.
#pragma once

#include "processor/PluginProcessor.h"
#include "processor/settings/SettingsStore.h"
#include "support/ScopedWrapperType.h"

#include <memory>

namespace ovra::test
{
struct ProcessorWithOwnSettings
{
    ProcessorWithOwnSettings(const juce::File& folder, const char* name, juce::AudioProcessor::WrapperType type)
        : wrapper(type)
    {
        options = ovra::settingsFileOptions();
        options.folderName = folder.getFullPathName();
        options.applicationName = name;
#ifdef OVRA_PROGRAM
        ovra::PluginProcessor::setPluginScannerExecutable(juce::File(OVRA_PROGRAM));
#endif
        processor = std::make_unique<ovra::PluginProcessor>(&options);
    }

    ScopedWrapperType wrapper;
    juce::PropertiesFile::Options options;
    std::unique_ptr<ovra::PluginProcessor> processor;
};
} // namespace ovra::test
