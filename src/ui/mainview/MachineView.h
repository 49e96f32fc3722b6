#pragma once

#include "controls/DeskButtonRegistrar.h"
#include "controls/DeskSlotRegistrar.h"
#include "controls/assign/MidiAssignController.h"
#include "disk/SpModeBudget.h"
#include "framework/FlatLookAndFeel.h"
#include "padedit/ResampleService.h"
#include "project/ProjectDocument.h"
#include "ui/face/CopySwapPadDialog.h"
#include "ui/face/EditorLauncherComponent.h"
#include "ui/mainview/FaceplateComponent.h"
#include "ui/face/FooterComponent.h"
#include "ui/face/HeaderComponent.h"
#include "ui/help/HelpModeViewModel.h"
#include "ui/kit/ConfirmDialog.h"
#include "ui/kit/FaceTextureRenderer.h"
#include "ui/kit/FrameClock.h"
#include "ui/kit/ImageCatalogue.h"
#include "ui/kit/PadMenuLookAndFeel.h"
#include "ui/kit/ScaledImageCache.h"
#include "ui/kit/ShellDialogs.h"
#include "ui/kit/StaticLayer.h"
#include "ui/kit/ViewIds.h"
#include "ui/mainview/MachineBackdrop.h"
#include "ui/mainview/MachineViewLayout.h"
#include "ui/mainview/MachineViewParts.h"
#include "ui/mainview/MainViewMemoryReadoutModel.h"
#include "ui/mainview/MainViewToast.h"
#include "ui/mainview/MixerStripEdits.h"
#include "ui/mainview/ProjectLoadDialog.h"
#include "ui/mainview/StoredMixCompare.h"
#include "ui/midi/MidiAssignToggle.h"
#include "ui/midi/MidiConnectPromptComponent.h"
#include "ui/midi/PadMidiDialog.h"
#include "ui/mixer/MixerDeskComponent.h"
#include "ui/mixer/MixerViewModel.h"
#include "ui/padservices/ISampleLoadUI.h"
#include "ui/pads/PadGridWiring.h"
#include "ui/kit/RenamePadDialog.h"
#include "ui/settings/SettingsView.h"
#include "ui/song/SongTimelineComponent.h"
#include "ui/song/SongTrackerComponent.h"
#include "ui/turntable/TurntableComponent.h"
#include "ui/turntable/TurntableViewModel.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace ovra
{
struct ProjectCommandContext;
class PluginProcessor;
class EditHistory;
struct PadSampleServices;
} // namespace ovra

namespace ovra::ui::drumgrid
{
class DrumGridEditorComponent;
} // namespace ovra::ui::drumgrid

namespace ovra::ui
{
class LibraryBrowserComponent;
class PluginBrowserComponent;
class HostedEditorWindowManager;
class EmbeddedPluginEditorOverlay;
class EffectPickerComponent;
class EffectsRackComponent;
class RackMenusAndPicker;
struct EffectPickerModel;
} // namespace ovra::ui

namespace ovra::ui::waveform
{
class WaveformEditorComponent;
} // namespace ovra::ui::waveform

namespace ovra::ui::mainview
{
class ControllerWatch;
class DocumentController;
class PanelSampling;
class PluginScanFollow;

// The editor's main view. It assembles the screen (the drawn machine in one scaled group with
// its pads, the side panel at the left, the dialogs and notices above), keeps it in step with the
// edit history and the master gain, and holds the parts that act for it: the document verbs
// (new, open, save, save as, the imports and exports, with the load dialog and its report), the
// controller connection watch and the programming panel's sampling services. Message thread only.
class MachineView : public juce::Component,
                    public juce::ChangeListener,
                    public juce::ComponentListener,
                    public juce::DragAndDropContainer,
                    public ovra::ui::help::HelpModeHost,
                    private ovra::ui::FrameTimer,
                    private ovra::MidiAssignController::Listener,
                    public ovra::ui::ISampleLoadUI,
                    private frontpanel::ScreenModeManager::Listener
{
public:
    static constexpr int timerMs = 83;

    // The textures catalogue lives in the folder given (the settings folder's textures by
    // default), the backgrounds catalogue beside it.
    explicit MachineView(ovra::PluginProcessor& processor, juce::File texturesFolder = {});
    ~MachineView() override;

    // Installed by the editor and the standalone window; each may stay empty.
    std::function<void()> onOpenManual;
    std::function<void()> onShowNews;
    std::function<void(bool saveAs)> onShellSave;
    std::function<void()> onShellNewProject;
    std::function<void()> onShellOpenProject;
    std::function<void()> onShellImportSp12;

    HeaderComponent& header() noexcept { return *mParts.header; }
    FaceplateComponent& faceplate() noexcept { return *mParts.faceplate; }
    FooterComponent& footer() noexcept { return *mParts.footer; }
    juce::Component& machineArea() noexcept { return mParts.machineArea; }
    ovra::ui::EditorLauncherComponent& launcher() noexcept { return *mParts.editorLauncher; }
    ProjectLoadDialog& projectLoadDialog() noexcept { return *mParts.projectLoadDialog; }
    ovra::ui::ConfirmDialog& confirmDialog() noexcept { return *mParts.confirmDialog; }
    ovra::ui::RenamePadDialog& renamePadDialog() noexcept { return *mParts.renamePadDialog; }
    MainViewToast& toast() noexcept { return *mParts.toast; }
    // Shows the plug-in scan that runs (one started from the first-run question) in the toast
    // until it ends: how far it is, then what it found. A scan that has already ended is told
    // at once by what it found; before any scan has run it does nothing.
    void followPluginScan();
    ovra::ui::help::HelpModeViewModel& getHelpModeViewModel() override { return mHelpMode; }
    // The message boxes and file choosers the verbs use (the framework's own unless replaced).
    void setShellDialogs(std::unique_ptr<ovra::ui::ShellDialogs> dialogs);
    ovra::ui::appearance::ImageCatalogue* texturesCatalogue() noexcept { return mParts.textures.get(); }
    ovra::ui::appearance::ImageCatalogue* backgroundsCatalogue() noexcept { return mParts.backgrounds.get(); }
    const ovra::ui::ScaledImageCache& backgroundImageCache() const noexcept { return mBackdrop.imageCache(); }
    const ovra::ui::StaticLayer& backgroundLayer() const noexcept { return mBackdrop.layer(); }
    // How often the background's picture was drawn straight into the layer's rows (for tests).
    int backgroundRowDraws() const noexcept { return mBackdrop.rowDraws(); }
    // The settings screen, a hidden child until showSettings.
    ovra::ui::SettingsView& settingsView() noexcept { return *mSettingsView; }
    bool isSettingsViewVisible() const noexcept { return mSettingsView != nullptr && mSettingsView->isVisible(); }
    // The machine drawn without its body surface at a width, for the settings' texture preview:
    // empty for a width of 0 or less, or before the machine has a size.
    ovra::ui::SettingsView::MachineChromeSnapshot machineChromeSnapshot(int width);
    // The settings screen's news entry: while news is available it closes the screen and opens
    // the news.
    void setNewsAvailable(bool available);
    const ovra::ui::FaceTextureRenderer::Cache& textureCache() const noexcept { return mParts.textureCache; }
    juce::Rectangle<float> machineBounds() const noexcept { return mLayout.machineBounds; }
    MasterControlComponent* programmingPanel();

    // Layout and views.
    void resized() override;
    void paint(juce::Graphics& g) override;
    void componentVisibilityChanged(juce::Component& component) override;
    void openView(ovra::ui::ViewId view);
    void closeFullScreenViews(juce::Component* keep);
    void layoutFullScreenView(juce::Component* view);
    void showSettings();
    void showPluginBrowser(int width);
    void hidePluginBrowser();
    void showLibraryBrowser();
    void hideLibraryBrowser();
    void toggleLibraryBrowser();
    // The header's views menu: built and answered apart so that both can be driven directly.
    void showViewsMenu();
    juce::PopupMenu buildViewsMenu();
    void handleViewsMenuResult(int result);
    // The views menu's item id of a screen.
    static int viewsMenuItemId(ovra::ui::ViewId view);
    juce::Component* helpAnchor();
    void setHeaderMenuHandler(std::function<void(juce::Component&)> handler);
    // The upright arrangement: the header, face and footer switch to their portrait layouts and
    // are scaled with the column of the portrait numpad and the launcher beside them.
    void setPortraitLayout(bool portrait);
    bool isPortrait() const noexcept { return mLayout.portrait; }
    // What the standalone window's Undo and Redo do: the history's undo and redo.
    void undo();
    void redo();
    // A view shows that records no steps of its own and hides the edits an undo would take back
    // (the settings screen, the library or the plug-in browser beside the machine): the undo and
    // redo keys do nothing there.
    bool isUndoOutOfSight() const;
    void updateSidePanelVisibility();
    bool isFullScreenViewShowing() const;
    bool isModalDialogShowing() const;
    // A key that reaches the view while one of its dialogs is open but holds no keyboard focus
    // (the window gave the focus back to the control that had it before a menu opened) goes
    // to that dialog, which takes the focus: true when the dialog used it. The mixer desk, while
    // it shows, is treated alike. Escape is taken by the innermost thing open: a dialog or
    // picker, then a side panel (the library, the plug-in browser), then a full view, then MIDI
    // assign mode; only at rest does it reach the machine (the selected pad's mute). In the
    // standalone program Ctrl+L toggles MIDI assign mode in every view, and the undo and redo
    // keys are used up unheard where isUndoOutOfSight.
    bool passKeyToOpenDialog(const juce::KeyPress& key);
    void grabFocusIfShowing();
    // A drag that showed its image in a window of its own (the library's rows) took the
    // window's keyboard focus with it: the window takes it back, so that the next click on a
    // text field types there.
    void dragOperationEnded(const juce::DragAndDropTarget::SourceDetails& details) override;
    int footerTopInView() const;
    void refreshUndoRedoButtons();
    void refreshSidePanels();
    juce::Component* pluginBrowser() const;
    // The library side panel (standalone only; null in plug-in builds).
    ovra::ui::LibraryBrowserComponent* libraryBrowser() const noexcept { return mParts.libraryBrowser.get(); }

    // The document verbs: new, open, save, save as, the imports, the exports, the mapping files
    // and the recent projects.
    ovra::ui::mainview::DocumentController& documents() noexcept { return *mDocuments; }

    // The controller connection watch with its connect prompt and Bluetooth MIDI pairing. The
    // timer looks at the devices about once a second.
    ovra::ui::mainview::ControllerWatch& controllerWatch() noexcept { return *mControllerWatch; }
    ovra::ui::MidiConnectPromptComponent& connectPrompt() noexcept { return *mParts.midiConnectPrompt; }

    // The pad menu's "MIDI Note...": what the pad sends to the MIDI output, each changed field
    // one step (MachineViewMidiDialogs.cpp).
    void openPadMidiDialog(int pad);
    ovra::ui::PadMidiDialog& padMidiDialog() noexcept { return *mPadMidiDialog; }
    // The sign of assign mode over every view (null without an assign controller).
    ovra::ui::MidiAssignToggle* assignOverlay() noexcept { return mAssignOverlay.get(); }

private:
    void buildMidiDialogs();
    void buildControllerWatch();
    std::unique_ptr<ovra::ui::PadMidiDialog> mPadMidiDialog;
    std::unique_ptr<ovra::ui::MidiAssignToggle> mAssignOverlay;
    void raiseAssignOverlay();
    std::unique_ptr<ovra::ui::mainview::ControllerWatch> mControllerWatch;
    void buildDocumentController();
    std::unique_ptr<ovra::ui::mainview::DocumentController> mDocuments;

public:
    // The mixer's strip edits, mute, solo and group moves (the desk's services reach them).
    MixerStripEdits& stripEdits() noexcept { return mStripEdits; }
    const ovra::DeskButtonRegistrar& deskButtons() const noexcept { return mDeskButtonsRegistration; }
    // The mixer desk (hidden until opened) and its model; the desk reaches the project only
    // through the services the view fills. A desk slot drives the strip the desk shows there.
    ovra::ui::MixerDeskComponent* mixerDesk() noexcept { return mParts.mixerDesk.get(); }
    ovra::ui::MixerViewModel* mixerModel() noexcept { return mParts.mixerModel.get(); }
    bool resolveDeskSlot(int slot, ovra::assignTargets::DeskTier& tier, int& index) const;

    // Stored mixes: store, A/B compare, load and rename (the desk header's services). The desk
    // connects its strip refresh and its master-only query on mixCompare().
    StoredMixCompare& mixCompare() noexcept { return mMixCompare; }
    void saveMixerMix() { mMixCompare.saveMixerMix(); }
    void toggleMixerAb() { mMixCompare.toggleMixerAb(); }
    void stepCompareTarget(int step) { mMixCompare.stepCompareTarget(step); }
    void applyMixerCompareTarget() { mMixCompare.applyMixerCompareTarget(); }
    void requestRenameMixerCompareTarget();
    // The desk's rename of a pad or group strip: the rename dialog, then one "Rename Pad" or
    // "Rename Group" step.
    void requestRename(const ovra::ui::MixerStripRef& strip);
    // The one rename dialog serves pads, strips, mixes and project names: it covers the view and
    // its confirm button says what it does.
    void prepareRenameDialog(const juce::String& buttonText);
    ovra::ui::MixerHeaderComponent::AbState abState() { return mMixCompare.abState(); }
    void resetCompareState() { mMixCompare.resetCompareState(); }
    void ensureMixCompareTarget() { mMixCompare.ensureMixCompareTarget(); }
    static bool findStoredMixAt(const juce::ValueTree& mixes, int n, int& id, juce::String& name);
    static int storedMixIndexOf(const juce::ValueTree& mixes, int id);
    static juce::String storedMixName(const juce::ValueTree& mix, int position);

    // The turntable (hidden until opened) and its model, which drives the engine's deck.
    ovra::ui::turntable::TurntableComponent* turntable() noexcept { return mParts.turntable.get(); }
    ovra::ui::turntable::TurntableViewModel* turntableModel() noexcept { return mParts.turntableModel.get(); }
    bool isTurntableShowing() const;
    // Whether the view that shows takes the command key of that screen's View item for a use
    // of its own (Ctrl+M is the waveform editor's move mode).
    bool isViewKeyTaken(ovra::ui::ViewId screen) const;
    void openTurntable();
    // The effects rack, built once with the view and kept hidden until opened.
    ovra::ui::EffectsRackComponent* effectsRack() noexcept { return mRack.view.get(); }
    // The rack on a target's chain (the desk's services), with a slot selected when it holds an
    // effect; on a pad's chain with one effect revealed; or as it was left.
    void openEffectsRack(ovra::EffectChainTarget target, int index, int slot);
    void openEffectsRackOnEffect(int pad, int64_t instanceId);
    void openEffectsRackAsItWas();
    // Loads the first supported file (a path, or a web address) onto the deck's pad.
    void loadFilesOntoDeckPad(const juce::StringArray& paths);

    // The song views over the active song, with the song preview they share.
    ovra::ui::SongTimelineComponent* songTimeline() noexcept { return mParts.songTimeline.get(); }
    ovra::SongTimelineViewModel* songTimelineModel() noexcept { return mParts.songTimelineModel.get(); }
    ovra::ui::SongTrackerComponent* songTracker() noexcept { return mParts.songTracker.get(); }
    ovra::SongTrackerViewModel* songTrackerModel() noexcept { return mParts.songTrackerModel.get(); }
    void showSongTimeline();
    void showSongTracker();
    bool isSongViewShowing() const;
    void repaintSongViews();
    // The help texts' view number of the song view that shows (4 timeline, 5 tracker), 0 for none.
    int songViewHelpContext() const;
    // The song preview: play from the top or stop, play from a step, end it (restoring the song
    // mode the first song view found) and hand over to the other song view keeping it.
    void songPreviewTogglePlay();
    void songPreviewFromStep(int step);
    void endSongPreview();
    void switchSongView(bool toTracker);
    bool songModeBeforePreview() const noexcept { return mSongPreview.songModeBefore; }
    bool previewStartedTransport() const noexcept { return mSongPreview.startedTransport; }

    // Resamples a pad through its voice and chain (the pad menu's resample item).
    ovra::ResampleService& resampleService() noexcept { return *mParts.resampleService; }

    // The waveform editor (hidden until opened), opened over the machine for a pad by the pad
    // menu, the launcher and the menus. Undo and redo of the header, the window and the panels
    // go through it, so that they name the step and follow its pad.
    ovra::ui::waveform::WaveformEditorComponent* waveformEditor() noexcept { return mParts.waveformEditor.get(); }
    void openWaveformEditor(int pad);
    // The drum grid editor (hidden until opened) over the machine: the sequencer grid or the piano
    // roll of the active segment (MachineViewDrumGrid.cpp). The record key while it shows starts or
    // stops live recording; the help texts tell its two views apart (2 grid, 3 piano roll, -1 hidden).
    ovra::ui::drumgrid::DrumGridEditorComponent* drumGridEditor() noexcept { return mParts.drumGridEditor.get(); }
    void openDrumGrid(bool pianoRoll);
    void toggleDrumGridRecording();
    bool isDrumGridShowing() const;
    int drumGridHelpView() const;
    // The plug-in views (MachineViewEffects.cpp): the windows of hosted editors, the overlay
    // that shows one inside this view, and the picker through which a pad takes an instrument.
    ovra::ui::HostedEditorWindowManager& hostedEditorWindows() noexcept { return *mPluginViews.hostedEditorWindows; }
    ovra::ui::EmbeddedPluginEditorOverlay& pluginEditorOverlay() noexcept { return *mPluginViews.editorOverlay; }
    ovra::ui::EffectPickerComponent& instrumentPicker() noexcept { return *mPluginViews.instrumentPicker; }
    int instrumentPickerPad() const noexcept { return mPluginViews.instrumentPickerPad; }
    // The pad menu's instrument items: the picker for a pad, the instrument's editor window.
    void openInstrumentPicker(int pad);
    void openInstrumentEditor(int pad);
    // The instrument picker's model for a search text: the scanned instruments by vendor.
    ovra::ui::EffectPickerModel instrumentPickerModel(const juce::String& searchText);
    // The engine's notice that hosted or retired objects were released.
    void hostedPluginsReleased();

    // One tick of the view's timer: the controller poll (every 12th tick), the memory readout,
    // the selected pad following the pad played last and the turntable entry's activity mark.
    // At rest in the standalone program the timer sleeps until the machine is woken (a device
    // list change wakes it too); after a sleep its first tick polls the controllers.
    void runTimerDuties();

    // The MIDI menu's "MIDI Assign" item: assign mode on or off.
    void toggleMidiAssign();
    // The pad menu's "Assign MIDI...": a waiting Macro assignment ends, assign mode comes on and
    // the pad's own trigger (as the pad offers it for assignment) learns the next note or control
    // change. A pad outside 0..31 is ignored.
    void assignPadMidi(int pad);

    // Pads: a pad dropped on another asks whether to copy or swap it there.
    void askCopyOrSwap(int from, int to);
    ovra::ui::CopySwapPadDialog& copySwapDialog() noexcept { return *mParts.copySwapDialog; }

    // The disk menu's clears: a checkpoint, then one step; refused while an export runs. True
    // when they cleared.
    bool clearBank(int bank);
    bool clearAllBanks();
    bool clearSequencer();

    // juce::ChangeListener: the edit history.
    void changeListenerCallback(juce::ChangeBroadcaster* source) override;

    // ISampleLoadUI: the outcome of a pad load, on the LCD over as many rows as it needs; a
    // failure also in a toast, whose line holds the whole reason.
    void showMessage(const juce::String& text) override;
    void showFailure(const juce::String& text) override;

    // The verbs the wiring's hooks reach besides those above: the LCD's transient lines, the
    // desk's meters, the face's refresh after a pad's sound was edited, the count-in notice, the
    // turntable's pad, the pad rename and the SP-1200 mode in force.
    void lcdLines(const juce::StringArray& lines, int ms);
    ovra::MeterTap::Reading readMeterTap(const ovra::ui::MixerStripRef& strip, bool preFader);
    void clearMeterTapClip(const ovra::ui::MixerStripRef& strip, bool preFader);
    // The faders and the LCD re-read the pads after an edit of a pad's sound from a view.
    void refreshFaceAfterPadEdit();
    // The panel's faders show the pads' values as they stand (not while a hand holds one).
    void refreshPanelFaders();
    // While a recording counts in, the toast counts its beats down, then says it records.
    void followCountIn();
    ovra::ui::turntable::TurntableViewModel::BoundPadSample turntableBoundSample();
    void openPadRename(int pad);
    int sp1200ModeInForce();
    // The header's memory readout in SP-1200 mode, and the LCD's notice that the memory is full.
    ovra::ui::mainview::MemoryReadoutModel::Sources memoryReadoutSources();
    void updateRemReadout();
    void showMemoryFull();

private:
    void assignStatus(const juce::String& text, bool ok) override;
    void assignStateChanged() override;
    void setMixKnobFromEngineGain();
    void timerCallback() override;
    void modeChanged(int mode) override;
    void segmentChanged(int) override {}
    void songChanged(int) override {}
    void tempoChanged(double) override {}

    // Builds the view's parts through the wiring and connects them and the view (once, when made).
    void assemble(juce::File texturesFolder);
    // The machine colour settings laid over the button and pad images.
    void applyColourOverrides();
    void buildSettingsView();
    // The programming panel's services: the menus' verbs, the tempo, the knobs and the sampling.
    void wireProgrammingPanel(MasterControlComponent& panel);
    bool clearBanks(const std::vector<int>& banks, const juce::String& name);
    ovra::ProjectCommandContext projectCommandContext();
    uint32_t livePressSerial();
    void attachDeskTargets();
    void layOutPortraitColumn(const juce::Rectangle<float>& column, float scale);
    // The steps of resized: the width the shown side panel takes, the machine scaled into the
    // rest, the launcher's or the browser's column, and the views and dialogs over the machine.
    int shownSidePanelWidth() const;
    void layOutMachine(int panel);
    void layOutSideColumn(int panel);
    void layOutCoveringViews();
    // The steps of passKeyToOpenDialog, in its order; each answers whether the key was used, or
    // nothing when the key is not its own.
    std::optional<bool> passKeyToShownDialog(const juce::KeyPress& key);
    std::optional<bool> takeKeyOfEveryView(const juce::KeyPress& key);
    std::optional<bool> passKeyBackToShownView(const juce::KeyPress& key);
    void buildEffectsRack();
    void buildPluginViews();
    void closeInstrumentPicker();
    void followPlayedPad();
    void markTurntableActivity();
    void attachSongViewTargets();
    void tearDownSongViews();
    void attachTurntableTargets();
    void tearDownTurntable();
    void followTurntableAfterRead();
    ovra::project::ProjectDocument& document();

    ovra::PluginProcessor& mProcessor;
    ovra::EditHistory* mEditHistory = nullptr;

    ovra::ui::help::HelpModeViewModel mHelpMode;
    MixerStripEdits mStripEdits;
    StoredMixCompare mMixCompare;
    ovra::DeskButtonRegistrar mDeskButtonsRegistration;
    ovra::DeskSlotRegistrar mDeskSlotsRegistration;
    // What the wiring builds: the machine, the side panels, the dialogs, the full-screen views.
    ovra::ui::mainview::MachineViewParts mParts;
    ovra::ui::mainview::PortraitFit mPortraitFit;
    // The view's ground with the chosen background over it, made once per size and scale.
    ovra::ui::mainview::MachineBackdrop mBackdrop;
    std::unique_ptr<ovra::ui::SettingsView> mSettingsView;
    std::unique_ptr<ovra::ui::mainview::PluginScanFollow> mScanFollow;
    // The song preview the song views share.
    struct SongPreview
    {
        bool songModeBefore = false;
        int countInShown = 0; // the count-in beats the toast shows, 0 when none
        bool startedTransport = false;
    };
    SongPreview mSongPreview;
    // The effects rack, and its picker, preset menus and faceplate choice menus (after the rack,
    // gone before it).
    struct Rack
    {
        std::unique_ptr<ovra::ui::EffectsRackComponent> view;
        std::unique_ptr<ovra::ui::RackMenusAndPicker> menus;
    };
    Rack mRack;
    std::shared_ptr<bool> mTurntableAlive = std::make_shared<bool>(true);
    std::unique_ptr<PadMenuLookAndFeel> mViewsMenuLookAndFeel;
    // The look of the views without one of their own: the framework's, its carets blinking only
    // in a field being typed into.
    qoru::ui::FocusedCaretLookAndFeel mQuietCaretLook;
    // The plug-in views: the windows of hosted editors, the overlay that shows one inside this
    // view, and the picker through which a pad takes an instrument (with the pad it serves).
    struct PluginViews
    {
        std::unique_ptr<ovra::ui::HostedEditorWindowManager> hostedEditorWindows;
        std::unique_ptr<ovra::ui::EmbeddedPluginEditorOverlay> editorOverlay;
        std::unique_ptr<ovra::ui::EffectPickerComponent> instrumentPicker;
        int instrumentPickerPad = -1;
    };
    PluginViews mPluginViews;

    // Where the machine was laid out last, whether a layout has run and the upright arrangement.
    struct LayoutState
    {
        juce::Rectangle<float> machineBounds;
        bool firstLayoutDone = false;
        bool portrait = false;
    };
    LayoutState mLayout;
    // Which side panel the view shows beside the machine.
    struct SidePanelsShown
    {
        bool pluginBrowser = false;
        bool library = false;
    };
    SidePanelsShown mSidePanelsShown;

    // The header's memory readout in SP-1200 mode.
    ovra::ui::mainview::MemoryReadoutModel mMemory{memoryReadoutSources()};
    uint32_t mEngineCounterSnapshot = 0;
    bool mTurntableActiveMark = false;
    ovra::ActivityTick mDutyTick{static_cast<ovra::ui::FrameTimer&>(*this), timerMs, 2000.0};
    double mLastDutyMs = 0.0;
    // The programming panel's sampling services.
    std::unique_ptr<ovra::ui::mainview::PanelSampling> mSampling;

    JUCE_DECLARE_WEAK_REFERENCEABLE(MachineView)
};
} // namespace ovra::ui::mainview
