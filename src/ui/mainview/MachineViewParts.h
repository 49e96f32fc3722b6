#pragma once

#include "ui/face/EditorLauncherComponent.h"
#include "ui/kit/FaceTextureRenderer.h"
#include "ui/kit/ImageCatalogue.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace ovra
{
class ResampleService;
struct PadSampleServices;
class SongTimelineViewModel;
class SongTrackerViewModel;
} // namespace ovra

namespace ovra::ui::drumgrid
{
class DrumGridEditorComponent;
} // namespace ovra::ui::drumgrid

namespace ovra::ui
{
class ConfirmDialog;
class CopySwapPadDialog;
class FooterComponent;
class HeaderComponent;
class LibraryBrowserComponent;
class MidiConnectPromptComponent;
class MixerDeskComponent;
class MixerViewModel;
class PadGridWiring;
class PluginBrowserComponent;
class RenamePadDialog;
class ShellDialogs;
class SongTimelineComponent;
class SongTrackerComponent;
} // namespace ovra::ui

namespace ovra::ui::turntable
{
class TurntableComponent;
class TurntableViewModel;
} // namespace ovra::ui::turntable

namespace ovra::ui::waveform
{
class WaveformEditorComponent;
} // namespace ovra::ui::waveform

namespace ovra::ui::mainview
{
class FaceplateComponent;
class MainViewToast;
class ProjectLoadDialog;

// The parts of the main view that its wiring builds and connects: the view owns them and lays
// them out; the wiring fills them and its hooks reach them (and the view's public verbs), nothing
// else of the view. Message thread only.
struct MachineViewParts
{
    std::unique_ptr<ovra::ui::ShellDialogs> dialogs;
    juce::Component machineArea;
    // Holds the face's portrait numpad beside the upright machine (hidden in landscape and under
    // the full-screen views).
    juce::Component numpadSlot;
    std::unique_ptr<ovra::ui::appearance::ImageCatalogue> backgrounds;
    std::unique_ptr<ovra::ui::appearance::ImageCatalogue> textures;
    ovra::ui::FaceTextureRenderer::Cache textureCache;

    // The side panels and the widths their handles chose.
    std::unique_ptr<ovra::ui::EditorLauncherComponent> editorLauncher;
    std::unique_ptr<ovra::ui::PluginBrowserComponent> pluginBrowser;
    std::unique_ptr<ovra::ui::LibraryBrowserComponent> libraryBrowser;
    int pluginBrowserWidth = 300;
    int libraryWidth = 300;

    // The drawn machine and its pads.
    std::unique_ptr<ovra::ui::PadGridWiring> padWiring;
    std::unique_ptr<ovra::ui::HeaderComponent> header;
    std::unique_ptr<FaceplateComponent> faceplate;
    std::unique_ptr<ovra::ui::FooterComponent> footer;

    // The dialogs and notices above the machine.
    std::unique_ptr<ovra::ui::RenamePadDialog> renamePadDialog;
    std::unique_ptr<ovra::ui::ConfirmDialog> confirmDialog;
    std::unique_ptr<ovra::ui::CopySwapPadDialog> copySwapDialog;
    std::unique_ptr<ProjectLoadDialog> projectLoadDialog;
    // Runs once when the load dialog is next dismissed.
    std::function<void()> loadReportDismissedAction;
    std::unique_ptr<MainViewToast> toast;
    std::unique_ptr<ovra::ui::MidiConnectPromptComponent> midiConnectPrompt;

    // The full-screen views and their models.
    std::unique_ptr<ovra::ui::MixerViewModel> mixerModel;
    std::unique_ptr<ovra::ui::MixerDeskComponent> mixerDesk;
    std::unique_ptr<ovra::PadSampleServices> waveformSampleServices;
    std::unique_ptr<ovra::ui::waveform::WaveformEditorComponent> waveformEditor;
    std::unique_ptr<ovra::ui::drumgrid::DrumGridEditorComponent> drumGridEditor;
    // The model outlives the view that points at it; a load's completion checks the token.
    std::unique_ptr<ovra::SongTimelineViewModel> songTimelineModel;
    std::unique_ptr<ovra::ui::SongTimelineComponent> songTimeline;
    std::unique_ptr<ovra::SongTrackerViewModel> songTrackerModel;
    std::unique_ptr<ovra::ui::SongTrackerComponent> songTracker;
    // Set while one song view hands over to the other, so that the closing one ends nothing.
    bool switchingSongViews = false;
    std::unique_ptr<ovra::ui::turntable::TurntableViewModel> turntableModel;
    std::unique_ptr<ovra::ui::turntable::TurntableComponent> turntable;
    std::unique_ptr<ovra::ResampleService> resampleService;
};
} // namespace ovra::ui::mainview
