#pragma once

#include <juce_core/juce_core.h>

namespace ovra::library
{
// The one definition of which files the program treats as sounds. Every check looks only at
// the text after the last dot of the path or name, compared without regard to case.

// A plain audio file (read by the framework's readers) or a media container.
bool isSupportedSampleFile(const juce::String& pathOrName);

// A video or other media container whose audio is decoded through FFmpeg.
bool isMediaContainerFile(const juce::String& pathOrName);

// A folder that is really a package (plug-in, application, project bundle): never entered
// when walking folders for sounds.
bool isPackageFolder(const juce::String& pathOrName);

// The pattern for sound file choosers: "*.wav;*.aiff;...;*.wmv".
juce::String makeAudioFileWildcard();
} // namespace ovra::library
