#pragma once

// The framework headers of the GUI layers (the program's face, its views and the tests):
// everything below, plus JUCE's GUI modules and plug-in hosting.
#include "OvraPrecompiled.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_audio_utils/juce_audio_utils.h>
#include <juce_graphics/juce_graphics.h>
#include <juce_gui_basics/juce_gui_basics.h>
#include <juce_gui_extra/juce_gui_extra.h>
