#pragma once

#include <juce_core/juce_core.h>

namespace ovra::ui
{
// The folder a chooser for a sound opens in: the user's music folder when there is one,
// otherwise the home folder. A folder that does not exist would be taken for a file name and
// typed into the chooser's file field.
juce::File sampleChooserStart();
} // namespace ovra::ui
