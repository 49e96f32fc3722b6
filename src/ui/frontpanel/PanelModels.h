#pragma once

// The models and parts of the program the front panel is attached to (by the face and the main
// view). Each may be missing (null): whatever reads one asks first. The panel's page
// families read them through this record; only the panel's setters write it.
namespace ovra
{
class DerivedSampleLedger;
class EditHistory;
class EffectsController;
class IPadManager;
class ISampleLoader;
class MasterStrip;
class MixerGroups;
class MixPool;
class SampleCache;
class SequencerState;
class SongEditViewModel;
class SongState;
} // namespace ovra

namespace ovra::frontpanel
{
class MenuNavigationManager;
class ScreenModeManager;
} // namespace ovra::frontpanel

namespace ovra::performance
{
class PerformanceModeManager;
} // namespace ovra::performance

namespace juce
{
class String;
class UndoableAction;
} // namespace juce

namespace ovra::ui
{
struct PadSampleEditContext;

struct PanelModels
{
    frontpanel::MenuNavigationManager* menuNav = nullptr;
    frontpanel::ScreenModeManager* screenMode = nullptr;
    performance::PerformanceModeManager* performance = nullptr;
    IPadManager* padManager = nullptr;
    ISampleLoader* sampleLoader = nullptr;
    SongState* songState = nullptr;
    SongEditViewModel* songEditor = nullptr;
    SequencerState* sequencerState = nullptr;
    MixPool* mixPool = nullptr;
    EditHistory* editHistory = nullptr;
    EffectsController* effects = nullptr;
    // Where derived sounds came from (the pads' sample edits).
    DerivedSampleLedger* derivedSamples = nullptr;
    PadSampleEditContext* padEditContext = nullptr;
    const SampleCache* sampleCache = nullptr;
    // The desk's groups and master, which a defined mix holds and an applied one sets.
    MixerGroups* mixerGroups = nullptr;
    MasterStrip* masterStrip = nullptr;
};

// Performs a command of the panel's pages under its undo name: a step of the edit history, or
// once without one.
void performPanelEdit(const PanelModels& models, juce::UndoableAction* command, const juce::String& name);
} // namespace ovra::ui
