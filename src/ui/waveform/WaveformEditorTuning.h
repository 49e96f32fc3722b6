#pragma once

#include "ui/waveform/InputGainSweep.h"
#include "ui/waveform/WaveformEditModel.h"

namespace ovra::ui::waveform
{
// The waveform editor's fixed numbers and its title.
struct WaveformEditorTuning
{
    // The header's title, its words' first letters in the bold face.
    static constexpr const char* editorTitle = "Edit Waveform";
    // The tick that moves the play cursor, follows the pad and counts the status line down.
    static constexpr int timerPeriodMs = 16;
    // How many ticks a status line stays.
    static constexpr int statusTicks = 120;
    // How near (in pixels) a pointer must come to an edge on the canvas to take it.
    static constexpr int gestureTolerancePx = WaveformEditModel::gestureTolerancePx;
    // How long a controller's input gain must rest before it becomes the pad's sound.
    static constexpr double inputGainRestMs = InputGainSweep::restMs;
};
} // namespace ovra::ui::waveform
