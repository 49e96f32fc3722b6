#pragma once

#include <juce_core/juce_core.h>

namespace ovra::project
{
// The system's reason for a failed write, in words a user acts on where there are some ("the
// disk is full", "no permission to write in that folder"); any other reason as the system gives
// it, "the system gave no reason" for none. The framework hands the reason over as the system's
// text, so it is compared with the system's own texts for each cause, in whatever language those
// come.
juce::String plainWriteCause(const juce::String& systemMessage);

// "Could not open <name> for writing: the name is too long" for a target whose name passes the
// 255 bytes a file name may take (its staging file, named within them, would be written in
// vain); empty for any other.
juce::String refusedTargetName(const juce::File& target);

// Makes `folder` with any missing parents; on failure the text "Could not create <folder
// name>: <reason>" (empty when the folder is there).
juce::String createFolderForWriting(const juce::File& folder);
} // namespace ovra::project
