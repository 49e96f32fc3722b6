#pragma once

#include "padedit/ChopExport.h"

#include <juce_core/juce_core.h>

#include <functional>
#include <optional>

namespace ovra
{
class ControlRegistry;
class IEditorPlayback;
class ISampleCommitter;
class SampleCache;
struct PadSampleServices;
} // namespace ovra

namespace ovra::ui::waveform
{
// What the waveform editor's owner gives it to work with, besides the pad manager, the edit
// history and the analysis (which it listens to, so they have setters). Each may be absent; the
// edits that need one then do nothing. Message thread.
struct WaveformEditorServices
{
    SampleCache* sampleCache = nullptr;
    ISampleCommitter* sampleCommitter = nullptr;
    IEditorPlayback* playback = nullptr;
    PadSampleServices* sampleServices = nullptr;
    ChopExportServices chopExport;
    std::function<std::optional<int>(const juce::String&)> createCheckpoint;
    std::function<int(int pad)> padSampleAllowance;
    std::function<void(int pad)> deletePad;
    std::function<void(const juce::String&)> showNotice;
    std::function<void()> onEditHistoryChanged;
    std::function<bool()> isInputStageEnabled;
    // Where the editor's assign targets are registered while it is shown.
    ControlRegistry* controlRegistry = nullptr;
};
} // namespace ovra::ui::waveform
