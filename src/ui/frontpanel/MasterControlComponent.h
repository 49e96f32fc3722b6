#pragma once

#include "engine/LoadResult.h"
#include "model/EffectChainTarget.h"
#include "model/BankSwitchListener.h"
#include "performance/PerformanceModeManager.h"
#include "sequencer/SongEditViewModel.h"
#include "ui/frontpanel/PanelArrangement.h"
#include "ui/frontpanel/DiskPageFamily.h"
#include "ui/frontpanel/HistoryPageFamily.h"
#include "ui/frontpanel/HomePageFamily.h"
#include "ui/frontpanel/MappingPageFamily.h"
#include "ui/frontpanel/MixPageFamily.h"
#include "ui/frontpanel/MultiModeFamily.h"
#include "ui/frontpanel/PadFaderPageFamily.h"
#include "ui/frontpanel/PanelConfirm.h"
#include "ui/frontpanel/PanelLcd.h"
#include "ui/frontpanel/PanelMixServices.h"
#include "ui/frontpanel/PanelModels.h"
#include "ui/frontpanel/PanelPadActions.h"
#include "ui/frontpanel/PanelServiceProvider.h"
#include "ui/frontpanel/SamplingPageFamily.h"
#include "ui/frontpanel/SegmentPromptFamily.h"
#include "ui/frontpanel/ServiceLink.h"
#include "ui/frontpanel/SequenceSetupFamily.h"
#include "ui/frontpanel/SyncPageFamily.h"
#include "ui/kit/ButtonComponent.h"
#include "ui/kit/FaceLabel.h"
#include "ui/kit/KnobComponent.h"
#include "ui/kit/LCDDisplayComponent.h"
#include "ui/kit/SectionTitle.h"
#include "ui/padservices/IPadContextActions.h"
#include "ui/padservices/ISampleLoadUI.h"

#include "frontpanel/DiskPages.h"
#include "frontpanel/HistoryPages.h"
#include "frontpanel/LcdPageModel.h"
#include "frontpanel/MenuNavigationManager.h"
#include "frontpanel/NumpadInputManager.h"
#include "frontpanel/PageRows.h"
#include "frontpanel/PerformanceModeState.h"
#include "frontpanel/SamplingPagesModel.h"
#include "frontpanel/ScreenModeManager.h"
#include "frontpanel/SyncPages.h"
#include "frontpanel/TapTempoMeter.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace ovra
{
class DerivedSampleLedger;
class EditHistory;
class EffectsController;
class MasterStrip;
class MixerGroups;
class MixPool;
class IPadManager;
class ISampleLoader;
class MidiAssignController;
class PadAnalysisController;
class PadParameters;
struct PadSampleServices;
class SampleCache;
class SequencerState;
class SongState;
} // namespace ovra

namespace ovra::ui
{
struct PadSampleEditContext;

// The master control panel of the drawn machine: the section "Master Control" with the 4 x 20
// LCD, the Tempo, left, right and Enter keys, the numpad, the mix and metronome volume knobs
// and (with large labels) a settings button. The pages' state (which pages and prompts are open,
// the typed numbers, the lists' selections, the erase, copy, multi-mode and sampling pages) lives
// in its page model (frontpanel::LcdPageModel), which also says where a key goes and what it does
// there; the panel gathers what the model needs to know, performs its answer and draws the page
// the state selects (refreshLcd). It keeps no model of its own: it reads and edits the project through the attached
// models and the edit history, and reaches the rest of the program through its service
// interfaces and hooks below.
// The members and operations are split over files by page. Message thread only.
class MasterControlComponent : public juce::Component,
                               public frontpanel::MenuNavigationManager::Listener,
                               public frontpanel::NumpadInputManager::Listener,
                               public frontpanel::ScreenModeManager::Listener,
                               public performance::PerformanceModeManager::Listener,
                               public ovra::BankSwitchListener,
                               public ovra::ui::ISampleLoadUI,
                               public ovra::ui::IPadContextActions,
                               public ovra::SongEditViewModel::Listener,
                               public juce::ValueTree::Listener,
                               public juce::ChangeListener,
                               public ovra::ui::FaceLabelSource
{
public:
    // Keys of the function row.
    static constexpr int tempoKeyNumber = ovra::frontpanel::tempoKey;
    static constexpr int leftKeyNumber = ovra::frontpanel::leftKey;
    static constexpr int rightKeyNumber = ovra::frontpanel::rightKey;
    static constexpr int enterKeyNumber = ovra::frontpanel::enterKey;
    static constexpr int transientMs = PanelLcd::messageMs;
    using Page = ovra::frontpanel::Page;
    using PageAction = ovra::frontpanel::PageAction;
    using OpenPages = ovra::frontpanel::OpenPages;
    using FaderMode = ovra::frontpanel::PerformanceModeState::Mode;
    using SetupItem = ovra::frontpanel::MenuNavigationManager::SetupItem;
    using MidiItem = ovra::frontpanel::MenuNavigationManager::MidiItem;

    MasterControlComponent();
    ~MasterControlComponent() override;

    //==============================================================================
    // Attached by the face.
    void setMenuNavigationManager(frontpanel::MenuNavigationManager* navigation);
    void setScreenModeManager(frontpanel::ScreenModeManager* screenMode);
    void setPerformanceModeManager(performance::PerformanceModeManager* manager);
    void setSongEditViewModel(ovra::SongEditViewModel* model);
    // Registers with the pad manager's bank notices (leaving an earlier one first).
    void setPadManager(ovra::IPadManager* pads);
    void setSampleLoader(ovra::ISampleLoader* loader) noexcept { mModels.sampleLoader = loader; }
    void setSongState(ovra::SongState* songs) noexcept { mModels.songState = songs; }
    void setPadEditContext(PadSampleEditContext* context) noexcept { mModels.padEditContext = context; }
    // Where derived sounds came from (the pads' sample edits).
    void setDerivedSamples(ovra::DerivedSampleLedger* ledger) noexcept { mModels.derivedSamples = ledger; }
    // The engine's cache of conditioned sounds (the truncate page's sample length).
    void setSampleCache(const ovra::SampleCache* cache) noexcept { mModels.sampleCache = cache; }
    // The LCD tap in the portrait arrangement (shows or hides the portrait numpad).
    void setOnLcdTapped(std::function<void()> callback);
    // Keeps the object that answers the panel's services (attached to the service links) alive as
    // long as the panel; a later one replaces it once it has attached itself.
    void adoptServiceProvider(std::unique_ptr<PanelServiceProvider> provider);

    // Attached by the main view.
    void setSequencerState(ovra::SequencerState* state) noexcept { mModels.sequencerState = state; }
    // The stored mixes the mix pages define and apply.
    void setMixPool(ovra::MixPool* pool) noexcept { mModels.mixPool = pool; }
    // Also registers the panel as a change listener of the history.
    void setEditHistory(ovra::EditHistory* history);
    void setEffectsController(ovra::EffectsController* effects) noexcept { mModels.effects = effects; }
    // Follows the tree's `bpm` property (and pulls the tempo at once).
    void attachStateTree(juce::ValueTree tree);
    // Follows the active segment of the project's sequencer, whoever chooses it (the drum grid's
    // arrows, a playing song the grid follows, a load): the home page shows the segment that
    // plays and the panel's arrows step on from it.
    void followProjectTree(juce::ValueTree project);
    void setMixVolumeKnobFromGain(float gain);
    void syncMetronomeKnobFromState();
    void setMidiAssignController(ovra::MidiAssignController* controller);

    //==============================================================================
    // The face's own hooks.
    std::function<void()> onSettingsClicked;
    std::function<void()> onLcdTapped;
    // The LCD asks a question or waits on the user (a yes/no prompt, an export waiting for Play):
    // the panel must be seen to be answered.
    std::function<void()> onPromptOpened;
    // A notice the LCD shows for a while, in its lines.
    std::function<void(const juce::StringArray& lines, int durationMs)> onNoticeShown;
    // Installed while a dialog of the main view takes the function keys.
    std::function<void(int)> keyOverride;
    // MIDI clock source ("internal" or "external"); selectable only in the standalone program.
    bool mClockSourceSelectable = false;

    // One row of the undo history page.
    using HistoryRow = ovra::frontpanel::HistoryRow;

    //==============================================================================
    // What the panel asks of the rest of the program: one interface per family of pages, which
    // the owner implements and attaches (until it does, nothing happens), and the few hooks only
    // the views around the panel answer (an empty function does nothing).

    // The tempo, the machine mode, the transport and the song clock of the home page, the
    // sequence set-up pages and the machine mode.
    using SequenceClock = PanelSequenceClock;

    // What the views around the panel do when its sequence pages change something.
    using SequenceServices = PanelSequenceServices;

    // The disk menu: saves, loads and imports, clears, exports and their progress pages.
    using DiskServices = PanelDiskServices;

    // The undo history page and the checkpoints the panel's verbs take.
    using HistoryServices = PanelHistoryServices;

    // The MIDI menu: assign mode, devices, controller mappings and the clock page.
    using MidiServices = PanelMidiServices;

    // The sampling pages: the audio side of the live sampler and the file sampling runs.
    using SamplingServices = PanelSamplingServices;

    // The pad verbs that need the main view or its dialogs, and the face's pad light.
    using PadServices = PanelPadLinks;

    // The mixer: the two knobs, the mute and solo flags and the mix pages' state.
    using MixServices = PanelMixServices;

    struct Services
    {
        ServiceLink<SequenceClock> clock;
        SequenceServices sequence;
        ServiceLink<DiskServices> disk;
        ServiceLink<HistoryServices> history;
        ServiceLink<MidiServices> midi;
        ServiceLink<SamplingServices> sampling;
        PadServices pads;
        ServiceLink<MixServices> mixes;
    };
    Services services;

    //==============================================================================
    // Keys (Part of the routing; the face's buttons and the editor's keyboard map press them).
    void onNavButton(int key);
    void onNumpadDigit(int digit);
    void onNumpadRelease(int digit);
    bool isAtRestScreen() const;
    bool wantsNumpad() const;
    // The face's mute or solo gesture (numpad 0 or 1 held with a pad): drops the typed number.
    void dropHomeNumberEntry();
    // The pads' context menu verbs (also the face's mute and solo gestures).
    void requestMutePad(int pad) override { mPadActions.requestMutePad(pad); }
    void requestSoloPad(int pad) override { mPadActions.requestSoloPad(pad); }
    void requestLoadSound(int pad) override { mPadActions.requestLoadSound(pad); }
    void requestDeleteSound(int pad) override { mPadActions.requestDeleteSound(pad); }
    void requestNormalizeSound(int pad) override { mPadActions.requestNormalizeSound(pad); }
    void requestReverseSound(int pad) override { mPadActions.requestReverseSound(pad); }
    void requestResamplePad(int pad) override { mPadActions.requestResamplePad(pad); }
    void requestEditWaveform(int pad) override { mPadActions.requestEditWaveform(pad); }
    bool isPadMuted(int pad) const override { return mPadActions.isPadMuted(pad); }
    bool isPadSoloed(int pad) const override { return mPadActions.isPadSoloed(pad); }
    void requestRenamePad(int pad) override { mPadActions.requestRenamePad(pad); }
    void requestAssignMidi(int pad) override { mPadActions.requestAssignMidi(pad); }
    void requestMidiNote(int pad) override { mPadActions.requestMidiNote(pad); }
    void requestLoadInstrument(int pad) override { mPadActions.requestLoadInstrument(pad); }
    void requestOpenInstrument(int pad) override { mPadActions.requestOpenInstrument(pad); }
    void requestClearInstrument(int pad) override { mPadActions.requestClearInstrument(pad); }
    bool isInstrumentReady(int pad) const override { return mPadActions.isInstrumentReady(pad); }
    juce::String instrumentStatusText(int pad) const override { return mPadActions.instrumentStatusText(pad); }
    void launchSampleFromFilePicker() { mPadActions.launchSampleFromFilePicker(); }
    void dispatchSampleFromFileLoad(const juce::URL& url, int pad) { mPadActions.dispatchSampleFromFileLoad(url, pad); }
    // True while a prompt, a value entry, a multi-step page or a confirmation holds the panel.
    bool isAnyModalPanelOpen() const;

    //==============================================================================
    // LCD pages.
    void refreshLcd();
    void refreshHomePage() { mHome.draw(); }
    void showLcdMessageTransient(const juce::String& text, int durationMs)
    {
        mLcdWriter.showMessage(text, durationMs);
        if (onNoticeShown)
            onNoticeShown(juce::StringArray(text), durationMs);
    }
    void showLcdLinesTransient(const juce::StringArray& lines, int durationMs)
    {
        mLcdWriter.showLines(lines, durationMs);
        if (onNoticeShown)
            onNoticeShown(lines, durationMs);
    }
    bool isConfirmPromptOpen() const noexcept { return mPages.confirm.isOpen(); }
    // A load runs on the panel (its list waits) until onLoadFinished.
    bool isLoadingOnPanel() const noexcept { return mDisk.isListBusy(); }
    void setLoadingOnPanel(bool loading) noexcept { mDisk.setListBusy(loading); }
    void showConfirmPrompt(const juce::String& title, const juce::String& subject,
                           std::function<void()> onYes, std::function<void()> onNo);
    void answerConfirmPrompt(bool yes);
    void drawConfirmPage();
    void drawMenuPage(int menu);
    void drawMenuItemPage(int menu, int index);
    void closeSavePage() { mDisk.closeSavePage(); }
    bool isTransientShowing() const { return mLcdWriter.isTransientShowing(); }
    // The four LCD rows as they stand.
    juce::StringArray lcdLines() const;

    // Home page, tempo and song follow.
    bool canFollowSong() const;
    void followSongPosition() { mHome.followSongPosition(); }
    void drawSongTime() { mHome.drawSongTime(); }
    void enterSegmentDigit(int digit) { mHome.enterSegmentDigit(digit); }
    void beginTempoEntry() { mHome.beginTempoEntry(); }
    void endTempoEntry() { mHome.endTempoEntry(); }
    void tapTempo() { mHome.tapTempo(); }
    void redrawTempoField() { mHome.redrawTempoField(); }
    bool toggleSongEditor();
    // The clock of tap tempo in milliseconds (monotonic); tests install their own.
    std::function<double()> tapClockMs;

    // Pad pages.
    static juce::String padLabel(int pad);
    static juce::String selectedPadLabel(const ovra::IPadManager* pads);
    static juce::String padSampleIdText(const ovra::IPadManager* pads, int pad)
    {
        return PanelPadActions::sampleIdText(pads, pad);
    }
    void drawFaderBarsPage(int mode) { mFaders.drawFaderBarsPage(mode); }
    void drawStartEndPage() { mFaders.drawStartEndPage(); }
    void drawEnvelopePage() { mFaders.drawEnvelopePage(); }
    void drawFilterPage() { mFaders.drawFilterPage(); }
    void drawMasterFxPage() { mFaders.drawMasterFxPage(); }
    void drawPadFxPage() { mFaders.drawPadFxPage(); }
    void confirmTruncate();
    void confirmNormalize();
    void samplingThresholdFaderMoved(int value) { mSampling.run(mPages.sampling.moveThreshold(value)); }
    void samplingLengthFaderMoved(int value) { mSampling.run(mPages.sampling.moveSampleLength(value)); }

    // Multi-mode and channel-assign pages.
    void openMultiModePage(int item) { mMulti.open(item); }
    void drawChannelAssignPage();
    void channelAssignDigit(int digit);

    // Effect slot page.
    void drawEffectSlotPage(ovra::EffectChainTarget target, int targetIndex, const juce::String& title, bool multi)
    {
        mFaders.drawEffectSlotPage(target, targetIndex, title, multi);
    }
    void addBrowsedEffect() { mFaders.addBrowsedEffect(); }
    void removeSelectedEffect() { mFaders.removeSelectedEffect(); }


    // Segment prompts (first stage).
    void beginErasePrompt();
    void beginCopySegmentPrompt();
    // The face's erase and copy keys: a press opens the prompt, or closes it when open.
    void toggleErasePrompt();
    void toggleCopySegmentPrompt();
    // Closes the erase or copy prompt and redraws the LCD; false when it was not open.
    bool closeSegmentPrompt(Page page);
    // The live erase's hint over every page, from its start to its end.
    void showLiveEraseHint();
    void hideLiveEraseHint();
    void onPadPressedDuringPrompt(int pad);
    int padPickState() const noexcept
    {
        return isPageOpen(Page::erase) &&
                       mPages.erase.stage() == ovra::frontpanel::ErasePrompt::Stage::choosing
                   ? 1
                   : 0;
    }

    //==============================================================================
    // Menu verbs and the pages they open.
    void askExportConfirmation(int item, const juce::String& title, std::function<void()> onYes);
    bool tryOpenDeletePrompt(int pad);
    void showDeletePadPrompt();
    void openSamplingPage(ovra::frontpanel::SamplingPage page, bool fresh, ovra::frontpanel::SamplingSource source)
    {
        mSampling.open(page, fresh, source);
    }
    void defineMixFromDesk() { mMixes.defineMixFromDesk(); }
    // The pool's `mixes` node; invalid without a pool.
    juce::ValueTree mixesTree() const { return mMixes.mixesTree(); }
    // The desk's groups and master, which a defined mix holds and an applied one sets.
    void setMixerDesk(ovra::MixerGroups* groups, ovra::MasterStrip* master) noexcept
    {
        mModels.mixerGroups = groups;
        mModels.masterStrip = master;
    }
    // Disk pages; the document's events come through the owner.
    void onProjectSaveStarted() { mDisk.onProjectSaveStarted(); }
    void onProjectSaveFinished(bool ok, const juce::String& text) { mDisk.onProjectSaveFinished(ok, text); }
    void onLoadFinished(bool ok, const juce::String& text, int repairedCount, const juce::String& note1,
                        const juce::String& note2)
    {
        mDisk.onLoadFinished(ok, text, repairedCount, note1, note2);
    }
    void onExportStarted(const juce::String& title, const juce::String& detail)
    {
        mDisk.onExportStarted(title, detail);
        if (onPromptOpened)
            onPromptOpened();
    }
    void onExportFinished(bool ok, bool cancelled, const juce::String& name, const juce::String& detail,
                          const juce::String& error)
    {
        mDisk.onExportFinished(ok, cancelled, name, detail, error);
    }
    // Sampling pages.
    void fileChosenForSampling(const juce::File& file) { mSampling.fileChosen(file); }

    //==============================================================================
    // Arrangement.
    void setPortraitLayout(bool portrait);
    bool isPortrait() const noexcept { return mPortrait; }
    void setLabelScale(bool large);
    bool hasLargeLabels() const noexcept { return mLargeLabels; }
    void reclaimNumpadButtons();

    LCDDisplayComponent& lcd() noexcept { return *mLcd; }
    const LCDDisplayComponent& lcd() const noexcept { return *mLcd; }
    ButtonComponent& tempoKey() noexcept { return *mKeys[tempoKeyNumber]; }
    ButtonComponent& leftKey() noexcept { return *mKeys[leftKeyNumber]; }
    ButtonComponent& rightKey() noexcept { return *mKeys[rightKeyNumber]; }
    ButtonComponent& enterKey() noexcept { return *mKeys[enterKeyNumber]; }
    ButtonComponent& numpadButton(int digit) noexcept { return *mNumpadButtons[static_cast<size_t>(digit)]; }
    KnobComponent& mixVolumeKnob() noexcept { return *mMixVolumeKnob; }
    KnobComponent& metronomeVolumeKnob() noexcept { return *mMetronomeKnob; }
    juce::ImageButton& settingsButton() noexcept { return mSettingsButton; }
    SectionTitle& sectionTitle() noexcept { return mSectionTitle; }

    //==============================================================================
    // Page state, read by the face, the main view and the tests.
    // The numbers typed on the pages, what they write on the LCD and the edits they ask for; the
    // yes/no prompt; the list pages' selections.
    const ovra::frontpanel::LcdPageModel& pages() const noexcept { return mPages; }
    // Which pages and prompts are open over the home page, a menu or a fader page.
    bool isPageOpen(Page page) const noexcept { return mPages.openPages.isOpen(page); }
    bool mMixKnobDragging = false;
    bool mSelectingNow = false;

    //==============================================================================
    // Listener operations.
    void menuChanged(frontpanel::MenuNavigationManager::MenuId menu) override;
    void highlightChanged(frontpanel::MenuNavigationManager::MenuId menu, int index) override;
    void submenuSelected(frontpanel::MenuNavigationManager::MenuId menu, int itemNumber) override;
    void digitAccepted(int digit, int position) override;
    void valueCommitted(int value) override;
    void entryCancelled() override;
    void entryReset() override;
    void modeChanged(int mode) override { screenModeChanged(mode); }
    void screenModeChanged(int mode);
    void segmentChanged(int segment) override;
    void songChanged(int song) override;
    void tempoChanged(double bpm) override;
    void performanceModeChanged(int mode) override;
    void faderValueChanged(int fader, int value) override { performanceFaderChanged(fader, value); }
    void performanceFaderChanged(int fader, int value);
    void songEditorChanged() override { refreshLcd(); }
    void bankChanged(int bank) override;
    void selectedPadChanged(int pad) override;
    void showMessage(const juce::String& text) override { showLcdMessageTransient(text, transientMs); }
    void valueTreePropertyChanged(juce::ValueTree& tree, const juce::Identifier& property) override;
    void valueTreeChildAdded(juce::ValueTree& parent, juce::ValueTree& child) override;
    void changeListenerCallback(juce::ChangeBroadcaster* source) override;

    void paint(juce::Graphics& g) override;
    void resized() override;
    // The captions of the function row, the knobs and the numpad, as painted.
    std::vector<ovra::ui::FaceLabel> faceLabels() const override;

    // The key and tempo analysis of the pads, which the waveform editor and the turntable share.
    ovra::PadAnalysisController& padAnalysis() noexcept { return *mPadAnalysis; }

private:
    // Menu verbs.
    void runSetupVerb(int item);
    void runDiskVerb(int item);
    void runMidiVerb(int item);
    void runSampleVerb(int item);
    void runDeleteSoundVerb();
    void runClearVerb(int item);
    // A call of one of the disk services as it stands when the call runs.
    std::function<void()> ownerCall(void (DiskServices::*member)());
    // Pad verbs.
    // Opens the yes/no prompt of a pad verb for the pad (the pad actions ask for it).
    void openPadPrompt(Page page, int pad);
    // Sampling pieces.
    // Routing: what the panel knows at a press that the page model does not, and the model's
    // answer performed, one family of verbs at a time (each answers whether it took the verb).
    frontpanel::PanelKeyFacts keyFacts() const;
    void performKeyRoute(const frontpanel::KeyRoute& route);
    bool performPageVerb(const frontpanel::KeyRoute& route);
    bool performPromptVerb(const frontpanel::KeyRoute& route);
    bool performFaderVerb(const frontpanel::KeyRoute& route);
    bool performEffectVerb(const frontpanel::KeyRoute& route);
    void performPanelVerb(const frontpanel::KeyRoute& route);
    void enterInSongEditor();
    void openTruncatePrompt();
    // The menu, the fader mode and a typed number give way to the tempo entry.
    void leaveForTempoEntry();
    void openPage(Page page) noexcept { mPages.openPages.open(page); }
    void closePage(Page page) noexcept { mPages.openPages.close(page); }
    // Draws a page the model says the LCD shows.
    void drawPage(Page page);

    // Resets of the router and the pages.
    void abandonPadActionPrompts();
    // Closes one of the pad verbs' prompts (truncate, delete, normalize, resample) and forgets its pad.
    void closePadPrompt(Page page);
    void endPendingEntries();
    void leaveSongEditor();
    void setFaderModeToNeutral();
    void closeOpenMenu();
    // The save or load page, the project and mapping lists, the export and history pages.
    void closeDocumentPages();
    void cancelEverythingForSegmentPrompt();
    void setArrowAutoRepeat(bool on);
    void pullTempo();
    // Takes over the sequencer's active segment, chosen here or elsewhere, and shows it on the
    // home page.
    void followActiveSegment(const juce::ValueTree& sequencer);
    // The songs' active song, and the Programming mode a project keeps (none kept: the mode
    // stays).
    void followActiveSong(const juce::ValueTree& songs);
    void followStoredSongMode(const juce::ValueTree& songs);

    // Pad page pieces.
    int faderMode() const { return mModels.performance != nullptr ? mModels.performance->getMode() : 0; }
    bool isMenuOpen() const;
    void setPendingPrompt(bool pending);
    void resetPendingMenu();

    // Set-up pieces.

    // Pages of the menus, in their first form.
    // A digit a list page reads itself; its arrows, Enter (the digit 9) and Tempo.
    void listPageDigit(Page page, int digit);
    void navigateList(Page page, PageAction action);
    // Closes the open menu when it is the one with the id; false when another or none is open.
    bool closeMenuIfOpen(int menu);
    void confirmDeleteSound();
    void confirmPadResample();
    // The set-up item a yes/no answer waits on, or 0.
    int pendingSetupItem() const;
    void selectHighlightedNow();
    void confirmExitMultiItem();

    // Construction and arrangement pieces.
    using ConfirmHook = PanelConfirm;
    // The yes/no prompt as the page families ask for it.
    ConfirmHook confirmHook();
    // Closes the MIDI menu when it is open; false when it was not.
    bool closeMidiMenu();
    // Chooses the sample menu's item with the number, when the menu has it.
    void openSampleMenuItem(int item);
    void addSettingsButton();
    void addKnobs();
    static juce::Image invertedSettingsIcon();

    // Constructed first and destroyed last.
    std::unique_ptr<ovra::PadAnalysisController> mPadAnalysis;
    SectionTitle mSectionTitle{"Master Control"};
    juce::ImageButton mSettingsButton;
    std::unique_ptr<LCDDisplayComponent> mLcd;
    // The LCD as the pages write it, with the transient messages.
    PanelLcd mLcdWriter;
    // The function row, by key number (tempoKeyNumber .. enterKeyNumber).
    std::array<std::unique_ptr<ButtonComponent>, PanelArrangement::keyCount> mKeys;
    std::array<std::unique_ptr<ButtonComponent>, 10> mNumpadButtons;
    std::unique_ptr<KnobComponent> mMixVolumeKnob;
    std::unique_ptr<KnobComponent> mMetronomeKnob;

    bool mLargeLabels = false;
    bool mPortrait = false;
    // Where the children stand and the captions are painted, as resized last arranged them.
    PanelArrangement mArrangement;

    // What the panel is attached to; its page families read it.
    PanelModels mModels;
    // The object that answers the service interfaces (they were attached to it), kept as long
    // as the families that call it.
    std::unique_ptr<PanelServiceProvider> mServiceProvider;
    juce::ValueTree mStateTree;
    juce::ValueTree mProjectTree;

    ovra::frontpanel::LcdPageModel mPages;
    // The pads' context menu verbs, which the panel's own interface passes on to.
    PanelPadActions mPadActions;
    SamplingPageFamily mSampling;
    SequenceSetupFamily mSetup;
    SegmentPromptFamily mSegments;
    MultiModeFamily mMulti;
    MixPageFamily mMixes;
    SyncPageFamily mSync;
    DiskPageFamily mDisk;
    HistoryPageFamily mHistory;
    HomePageFamily mHome;
    MappingPageFamily mMapping;
    PadFaderPageFamily mFaders;

    JUCE_DECLARE_WEAK_REFERENCEABLE(MasterControlComponent)
};
} // namespace ovra::ui
