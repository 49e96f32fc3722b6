#pragma once

#include "ui/kit/HelpTargetProvider.h"
#include "ui/waveform/WaveformSurfaceLayout.h"

namespace ovra::ui::waveform
{
// What help mode names over the waveform editor's controls, without a window: the open
// confirmation's answers alone; nothing under a dialog; else the header, the toolbar and the
// bottom row in the order help mode tries them (a control joined with its lamp or read-out).
struct WaveformControlsHelpScene
{
    WaveformControlBounds controls;
    bool confirmationOpen = false;
    bool confirmationIsDelete = false;
    bool dialogOpen = false;
    // The chop and sample tools are absent while the bank plays in a multi mode.
    bool multiMode = false;
    // Export to Bank needs two chops or more.
    bool multipleChops = false;
    // The input stage's knob and make-up gain are shown.
    bool inputStageOn = false;
    juce::Rectangle<int> inputGainKnob;
    // Empty while the chop's name field is hidden.
    juce::Rectangle<int> chopNameField;
    juce::Rectangle<int> overview;
};

// The control under a point of the editor (empty: none there, the canvas may still answer).
HelpTarget waveformControlsHelpTarget(const WaveformControlsHelpScene& scene, juce::Point<int> point);
} // namespace ovra::ui::waveform
