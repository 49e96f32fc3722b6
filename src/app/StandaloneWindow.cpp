/*
 * Wraps the processor's editor in a desktop window, passes menu commands on to the editor's main
 * view or the project document, and brings the program to an orderly end. The constructor connects
 * the menu model, document, edit history and autosave to the window, and the destructor undoes
 * those links before the members go. Changes in the document or history come back through listener
 * callbacks, which refresh the menus, title and recent list. Every wait before quitting shares the
 * one timer slot mQuitTimer, so starting a wait replaces the one before it. Callbacks that may run
 * after the window is gone hold a safe pointer to it and do nothing once it is null.
 */
#include "app/StandaloneWindow.h"

#include "app/WindowSettings.h"
#include "model/EditHistory.h"
#include "platform/LogLine.h"
#include "platform/SettingsSaveFailures.h"
#include "platform/StoredPath.h"
#include "processor/PluginProcessor.h"
#include "project/AutosaveController.h"
#include "project/ProjectFolders.h"
#include "ui/editor/AboutPanel.h"
#include "ui/editor/PluginEditor.h"
#include "ui/frontpanel/MasterControlComponent.h"
#include "ui/kit/ContentCard.h"
#include "ui/kit/ScriptFallbackLook.h"
#include "ui/mainview/ExportStatus.h"
#include "ui/mainview/MachineView.h"
#include "ui/mainview/MachineViewWiring.h"
#include "ui/pads/MachinePadsView.h"
#include "ui/pads/PadGridServices.h"
#include "ui/padservices/PadPluginTarget.h"
#include "platform/WritableFolder.h"

#include <juce_audio_plugin_client/Standalone/juce_StandaloneFilterWindow.h>

using ovra::ui::makeWindowTitle;

namespace ovra::app
{
namespace
{
constexpr juce::uint32 windowBackground = 0xFF000000;
constexpr int shellMenuBarHeight = 24;

} // namespace

// A timer that runs a function; the function checks its window through a safe pointer.
class StandaloneWindow::LambdaTimer : public juce::Timer
{
public:
    explicit LambdaTimer(std::function<void()> tick) : mTick(std::move(tick)) {}
    // The base destructor would stop the timer only after mTick has been destroyed, so it is
    // stopped here while the function still exists.
    ~LambdaTimer() override { stopTimer(); }
    void timerCallback() override
    {
        // Calling an empty std::function throws, so a timer made without a function ticks and does
        // nothing.
        if (mTick)
            mTick();
    }

private:
    std::function<void()> mTick;
};

// Collects the parts in a lambda that runs on the spot, then delegates to the other constructor. A
// null holder leaves every part null; a processor of another type fills only the holder, device
// manager and processor, so the window has an editor but no document, history or autosave.
StandaloneWindow::StandaloneWindow(juce::StandalonePluginHolder* holder, juce::PropertiesFile* settings)
    : StandaloneWindow(
          [holder] {
              Parts parts;
              parts.holder = holder;
              if (holder != nullptr)
              {
                  parts.deviceManager = &holder->deviceManager;
                  parts.processor = holder->processor.get();
                  if (auto* processor = dynamic_cast<ovra::PluginProcessor*>(parts.processor))
                  {
                      parts.editHistory = &processor->getEditHistory();
                      parts.document = &processor->getProjectDocument();
                      parts.autosave = &processor->getAutosave();
                      parts.pads = &processor->getPadManager();
                      // The tree is fetched at each call, so the name read from it is the current
                      // one. The lambda keeps a plain pointer, so the processor must outlive the
                      // window.
                      parts.projectState = [processor] { return processor->getProjectState(); };
                  }
              }
              return parts;
          }(),
          settings)
{
}

// Members initialise in the order the class declares them, so mHolder is read from parts before
// parts is moved into mParts. The body must use mParts from then on, because parts has been
// emptied.
StandaloneWindow::StandaloneWindow(Parts parts, juce::PropertiesFile* settings,
                                   std::unique_ptr<ovra::ui::ShellDialogs> dialogs)
    : juce::DocumentWindow("Ovra", juce::Colour(windowBackground), juce::DocumentWindow::allButtons, true)
    , mHolder(parts.holder)
    , mSettings(settings)
    , mParts(std::move(parts))
    , mDialogs(dialogs != nullptr ? std::move(dialogs) : ovra::ui::ShellDialogs::makeNative(*this))
{
    quitApplication = [] { juce::JUCEApplicationBase::quit(); };
    // The menu bar and its menus draw names (Open Recent, the Save item) in the default font:
    // names in any script need the look that gives it every script.
    ovra::ui::installScriptFallbackLook();

    setUsingNativeTitleBar(true);
    setResizable(true, false);
    setResizeLimits(ovra::app::minWindowWidth, ovra::app::minWindowHeight, ovra::app::maxWindowWidth,
                    ovra::app::maxWindowHeight);
    mMenuModel.addListener(this);

    if (mParts.document != nullptr)
    {
        mEditHistory = mParts.editHistory;
        if (mEditHistory != nullptr)
        {
            mMenuModel.mUndoStateProvider = [history = mEditHistory]
            { return ui::AppMenuBarModel::undoStateOf(history->getUndoManager()); };
            mEditHistory->addChangeListener(this);
        }
        mDocument = mParts.document;
        // The menu model is a member of the window, so the providers stored in it can capture the
        // window plainly. An empty file path tells the menu that the project has no file yet.
        mMenuModel.mProjectStateProvider = [this] {
            return ui::AppMenuBarModel::ProjectMenuState{projectName(), mDocument->getFile().getFullPathName().isEmpty(),
                                                     mDocument->isSaving() || mDocument->exportHoldsDocument(),
                                                     ui::mainview::exportStatusText(*mDocument)};
        };
        mDocument->addListener(this);
        // No document notification has arrived yet, so the first title has to be set by hand.
        updateTitle();
    }
    // This slot lives in the autosave controller, which the window does not own, so it takes a
    // safe pointer and the destructor empties it.
    if (mParts.autosave != nullptr)
        mParts.autosave->onSnapshotFailed = [self = juce::Component::SafePointer<StandaloneWindow>(this)](
                                                const juce::String& reason)
        {
            if (self != nullptr)
                self->warn("Autosave failed",
                           "The unsaved changes could not be kept safe against a crash: " + reason +
                               ".\n\nAutosave tries again later; save the project to keep the changes.");
        };

    mMenuModel.mRecentProjectsProvider = [this] { return ovra::app::recentProjectCandidates(mSettings); };
    mMenuModel.mRecentLeftOutProvider = []
    {
        int leftOut = 0;
        // Only the count written through the second argument is wanted; the returned list of files
        // is dropped.
        ovra::project::listProjectFiles(ovra::project::projectsFolder(), &leftOut);
        return leftOut;
    };
    mMenuModel.mDocumentsAccessDeniedProvider = [] {
        return ovra::project::isFolderAccessDenied(ovra::project::projectsFolder());
    };
    mMenuModel.mViewKeyTakenProvider = [this](ui::ViewId screen)
    {
        auto* view = mainView();
        return view != nullptr && view->isViewKeyTaken(screen);
    };
    mMenuModel.mRegisterShortcuts = true;
    // The menu bar sits in the window; its shortcuts are key mappings of the window.
    setMenuBar(&mMenuModel, shellMenuBarHeight);
    // The mapping set is kept so that the destructor can remove the very listener that was added;
    // null means that no shortcuts were registered and nothing is added.
    mShortcutKeys = mMenuModel.registerShortcutsNow();
    if (mShortcutKeys != nullptr)
        addKeyListener(mShortcutKeys);

    if (mParts.processor != nullptr)
    {
        if (auto* editor = mParts.processor->createEditorIfNeeded())
        {
            mEditor = editor;
            // The window takes ownership of the editor and fits its own size to it. mEditor stays
            // as a plain pointer for lookups and must never be deleted through.
            setContentOwned(editor, true);
            // Needs mEditor already set, because it finds the view through mainView().
            installMainViewCallbacks();
        }
    }
    if (mEditor == nullptr)
    {
        // Without an editor the window shows the active bank's pads.
        std::unique_ptr<juce::Component> content;
        if (auto* processor = dynamic_cast<ovra::PluginProcessor*>(mParts.processor))
            content = std::make_unique<ovra::ui::MachinePadsView>(
                ovra::ui::mainview::MachineViewWiring::padGridServices(*processor),
                ovra::ui::mainview::MachineViewWiring::padPluginTarget(*processor));
        else
            content = std::make_unique<juce::Component>();
        // The size must be set before the content is handed over, because the window then takes
        // its size from the content.
        content->setSize(ovra::app::defaultWindowWidth, ovra::app::defaultWindowHeight);
        setContentOwned(content.release(), true);
    }

    // Comes after the content is installed, since fitting the window to its content would
    // overwrite the restored bounds, and before the window is shown, so it does not first appear
    // in the wrong place.
    restoreBounds();
    setVisible(true);

    // A settings file that could not be saved is told once, as the library's notices are.
    mSettingsSaveFailures = std::make_unique<ovra::platform::SettingsSaveFailureListener>(
        [self = juce::Component::SafePointer<StandaloneWindow>(this)](const juce::String& text)
        {
            juce::MessageManager::callAsync(
                [self, text]
                {
                    // std::exchange sets the flag and returns its former value, so when two
                    // notices are already queued the first reads false and shows the box, and the
                    // second reads true and shows nothing.
                    if (self != nullptr && !std::exchange(self->mSettingsSaveFailureShown, true))
                        self->mDialogs->showMessage(ovra::ui::ShellDialogs::Icon::warning, "Settings",
                                                    text + ".", self.getComponent(), {});
                });
        });
}

StandaloneWindow::~StandaloneWindow()
{
    mSettingsSaveFailures.reset();
    if (mParts.autosave != nullptr)
        mParts.autosave->onSnapshotFailed = nullptr;
    if (mEditHistory != nullptr)
        mEditHistory->removeChangeListener(this);
    if (mDocument != nullptr)
        mDocument->removeListener(this);
    saveBounds();
    if (mShortcutKeys != nullptr)
        removeKeyListener(mShortcutKeys);
    // The base window owns the menu bar component and is destroyed after mMenuModel, so the bar
    // has to let go of the model here.
    setMenuBar(nullptr);
    mMenuModel.removeListener(this);
    // Deletes the editor while the window's members still exist. mEditor dangles from here on, so
    // nothing after this may call mainView().
    clearContentComponent();
    mQuitTimer.reset();
}

void StandaloneWindow::paintOverChildren(juce::Graphics& g)
{
    juce::DocumentWindow::paintOverChildren(g);
    if (onPainted)
        onPainted();
}

ui::mainview::MachineView* StandaloneWindow::mainView() const
{
    // The cast gives null both for a missing editor and for one of another type, so callers need
    // only test the returned view.
    auto* editor = dynamic_cast<ui::PluginEditor*>(mEditor);
    return editor != nullptr ? editor->machineView() : nullptr;
}

// The main view reaches the window's document verbs through four callbacks; each holds a safe
// pointer to the window, which the view may outlive while the window is being deleted.
void StandaloneWindow::installMainViewCallbacks()
{
    auto* view = mainView();
    if (view == nullptr)
        return;
    juce::Component::SafePointer<StandaloneWindow> self(this);
    view->onShellSave = [self](bool saveAs)
    {
        if (self == nullptr)
            return;
        if (saveAs)
            self->saveProjectAsRequested();
        else
            self->saveProjectRequested();
    };
    view->onShellNewProject = [self]
    {
        if (self != nullptr)
            self->newProjectRequested();
    };
    view->onShellOpenProject = [self]
    {
        if (self != nullptr)
            self->openProjectRequested();
    };
    view->onShellImportSp12 = [self]
    {
        if (self != nullptr)
            self->importSp12ProjectRequested();
    };
}

void StandaloneWindow::focusMainView()
{
    if (auto* view = mainView())
        view->grabFocusIfShowing();
}

juce::String StandaloneWindow::projectName() const
{
    if (!mParts.projectState)
        return {};
    // A missing "metadata" child or "name" property gives an empty string instead of failing,
    // because an invalid ValueTree answers lookups with empty values.
    return mParts.projectState().getChildWithName("metadata").getProperty("name").toString();
}

//==============================================================================
void StandaloneWindow::closeButtonPressed()
{
    // The bounds are stored before any question is asked, so they are kept even when the quit does
    // not go through.
    saveBounds();
    requestQuit();
}

bool StandaloneWindow::keyPressed(const juce::KeyPress& key)
{
    const auto modifiers = key.getModifiers();
    // Only F11 without modifiers is taken. Shift+F11, for example, returns false and stays
    // available to other key handlers.
    if (key.getKeyCode() == juce::KeyPress::F11Key && !modifiers.isShiftDown() && !modifiers.isCtrlDown()
        && !modifiers.isAltDown() && !modifiers.isCommandDown())
    {
        toggleFullscreen();
        return true;
    }
    return false;
}

void StandaloneWindow::toggleFullscreen()
{
    // The flag flips even when the window has no peer, and it is this flag that saveBounds stores.
    mFullscreen = !mFullscreen;
    if (auto* peer = getPeer())
        peer->setFullScreen(mFullscreen);
}

void StandaloneWindow::updateTitle()
{
    if (mDocument == nullptr)
        return;
    // A copy of a project another running copy holds says so: its saves ask for a name.
    auto name = projectName();
    // The copy mark wins over the read-only mark, as only one branch runs: "Beat" becomes "Beat
    // (copy)" and an empty name becomes "Untitled (copy)". A project without a file on disk never
    // gets the read-only mark; one with a file gets it when either the file or its folder cannot
    // be written.
    if (mDocument->copiedFrom() != juce::File())
        name = (name.isEmpty() ? juce::String("Untitled") : name) + " (copy)";
    // A project where nothing can be written (a read-only folder or disk) says so before a save
    // fails.
    else if (const auto file = mDocument->getFile();
             file.existsAsFile() &&
             !(platform::canWriteFile(file) && platform::canWriteInto(file.getParentDirectory())))
        name = (name.isEmpty() ? juce::String("Untitled") : name) + " (read-only)";
    setName(makeWindowTitle(name, mDocument->isDirty()));
}

void StandaloneWindow::restoreBounds()
{
    const auto& displays = juce::Desktop::getInstance().getDisplays();
    std::vector<juce::Rectangle<int>> areas;
    // The primary display's area goes first, and the loop then skips the main display so that it
    // is not listed twice. The list stays empty when there is no display.
    if (const auto* primary = displays.getPrimaryDisplay())
        areas.push_back(primary->userArea);
    for (const auto& display : displays.displays)
        if (!display.isMain)
            areas.push_back(display.userArea);
    const auto placement = ovra::app::restoredWindowPlacement(mSettings, areas);
    // A centred placement uses only the width and height; its position is ignored.
    if (placement.centred)
        centreWithSize(placement.bounds.getWidth(), placement.bounds.getHeight());
    else
        setBounds(placement.bounds);
    // Fullscreen comes after the bounds, so the window has its normal size set first. This is a
    // toggle, so it relies on mFullscreen being false at this point; with the flag already true it
    // would leave fullscreen.
    if (placement.fullscreen)
        toggleFullscreen();
}

void StandaloneWindow::saveBounds()
{
    if (mSettings == nullptr)
        return;
    ovra::app::storeWindowPlacement(*mSettings, getBounds(), mFullscreen);
}

void StandaloneWindow::showAudioSettings(juce::StandalonePluginHolder* holder)
{
    if (holder == nullptr)
        return;
    int inputs = 0;
    if (auto* processor = holder->processor.get())
    {
        // An explicit channel configuration wins over the processor's own input bus; with neither,
        // the count stays 0.
        if (!holder->channelConfiguration.isEmpty())
            inputs = holder->channelConfiguration.getReference(0).numIns;
        else if (processor->getBusCount(true) > 0)
            inputs = processor->getMainBusNumInputChannels();
    }
    // The input count serves as both minimum and maximum, so a processor with two inputs asks for
    // exactly two. Outputs range from 2 to 64, the upper end being the same as
    // StandaloneMultiOutPlayer::maxOutputs.
    auto selector = std::make_unique<juce::AudioDeviceSelectorComponent>(
        holder->deviceManager, inputs, inputs, 2, 64, false, false, true, true);
    selector->setSize(500, 550);
    // A box inside the window, as every box: titled, with a close cross and Close, closed by
    // Return, Escape or a press beside it.
    ovra::ui::ContentCard::open(*this, ovra::ui::BoxKind::audioSettings, "Audio/MIDI Settings",
                                std::move(selector), "Close");
}

void StandaloneWindow::showAbout()
{
    ovra::ui::AboutPanel::showDialog(*this);
}

//==============================================================================
// Quit sequence.
void StandaloneWindow::startQuitWait(std::function<bool()> stillBusy, std::function<void()> whenDone)
{
    // Polls stillBusy and calls whenDone from the first tick that finds it false. The start time
    // and the asking flag sit in shared pointers because both the tick and the later answer to the
    // question change them.
    juce::Component::SafePointer<StandaloneWindow> self(this);
    auto started = std::make_shared<juce::uint32>(juce::Time::getMillisecondCounter());
    auto asking = std::make_shared<bool>(false);
    mQuitTimer = std::make_unique<LambdaTimer>([self, stillBusy, whenDone, started, asking] {
        // While the question is open, ticks return before looking at stillBusy, so a save that
        // ends meanwhile is noticed only after the answer.
        if (self == nullptr || *asking)
            return;
        if (!stillBusy())
        {
            // Stopped first, so that whenDone cannot be called again by a later tick.
            self->mQuitTimer->stopTimer();
            whenDone();
            return;
        }
        // Unsigned subtraction stays right when the millisecond counter wraps: from 4294967290 to
        // 4 it gives 10.
        if (juce::Time::getMillisecondCounter() - *started < (juce::uint32) self->mQuitPatienceMs)
            return;
        // A save or export that does not end must not hold the quit for ever.
        *asking = true;
        self->mDialogs->ask(ovra::ui::ShellDialogs::Icon::question, "Still working",
                            "Ovra is still finishing a save or an export.",
                            {ovra::ui::ShellDialogs::Answer::only("Keep Waiting"),
                             ovra::ui::ShellDialogs::Answer::destroying("Quit Anyway")},
                            self,
                            [self, started, asking](int choice)
                            {
                                *asking = false;
                                *started = juce::Time::getMillisecondCounter();
                                // Choice 1 is the second answer, "Quit Anyway". Any other value
                                // only restarts the clock: with a patience of 10 s, a question
                                // answered at 14 s comes back no earlier than 24 s.
                                if (self != nullptr && choice == 1)
                                {
                                    self->mQuitTimer->stopTimer();
                                    ovra::platform::logLine(
                                        "Window", "quitting without waiting for the running save or export");
                                    self->quitApplication();
                                }
                            });
    });
    mQuitTimer->startTimer(quitPollMs);
}

bool StandaloneWindow::isWaitingToQuit() const
{
    // The timer object is kept after it stops, so a non-null pointer alone does not mean a wait is
    // running.
    return mQuitTimer != nullptr && mQuitTimer->isTimerRunning();
}

void StandaloneWindow::requestQuitOnceIdle(std::function<bool()> stillBusy)
{
    juce::Component::SafePointer<StandaloneWindow> self(this);
    startQuitWait(std::move(stillBusy),
                  [self] {
                      // requestQuit may start another wait, which replaces mQuitTimer and destroys
                      // the function that is running now. Posting the call lets this tick return
                      // first.
                      juce::MessageManager::callAsync([self] {
                          if (self != nullptr)
                              self->requestQuit();
                      });
                  });
}

void StandaloneWindow::requestQuit()
{
    // mQuitting is set when the unsaved-changes stage begins or a signal quit starts, not during
    // the waits below, so the posted retry still gets past this check.
    if (mQuitting)
        return;
    if (mDocument != nullptr && mDocument->isExporting())
    {
        askExportToStop();
        juce::Component::SafePointer<StandaloneWindow> self(this);
        // When the export has ended, requestQuit runs again from the top and so also meets a save
        // that began in the meantime.
        return requestQuitOnceIdle([self] { return self != nullptr && self->mDocument->isExporting(); });
    }
    // A user save that runs decides what is still unsaved: the question waits for its end and
    // then asks only about changes the save did not write.
    if (mDocument != nullptr && mDocument->isSaving() && mDiscardFlowState == DiscardFlowState::Idle)
    {
        // A second close during a save keeps the running wait, and with it the time already
        // counted towards the question.
        if (isWaitingToQuit())
            return;
        juce::Component::SafePointer<StandaloneWindow> self(this);
        return requestQuitOnceIdle([self] { return self != nullptr && self->mDocument->isSaving(); });
    }
    mQuitting = true;
    // finishQuit is passed on as a continuation because an answer or a save may have to come
    // first.
    confirmDiscardThen(ovra::project::UnsavedChangesFlow::Quit, "quitting", [this] { finishQuit(); });
}

void StandaloneWindow::quitKeepingSnapshot()
{
    // Has its own flag beside mQuitting, so a signal can still take over a quit that is stuck at a
    // question, while a second signal changes nothing.
    if (mQuittingKeepingSnapshot)
        return;
    mQuittingKeepingSnapshot = true;
    mQuitting = true;
    if (mDocument == nullptr)
    {
        quitApplication();
        return;
    }
    if (mDocument->isExporting())
        askExportToStop();

    // The snapshot starts once the document is free (a running save, load or export ends
    // first); the program ends when it is written, or at the limit whatever runs.
    juce::Component::SafePointer<StandaloneWindow> self(this);
    const auto started = juce::Time::getMillisecondCounter();
    // Shared because step is copied into the timer and also called directly below; both copies
    // must see that the snapshot has started, or it would be started twice.
    auto snapshotStarted = std::make_shared<bool>(false);
    auto step = [self, started, snapshotStarted]
    {
        if (self == nullptr)
            return;
        auto& document = *self->mDocument;
        // Tried again at each tick until snapshotNow() returns true, and not while an export runs.
        // Without an autosave controller there is nothing to write, so it counts as started.
        if (!*snapshotStarted && !document.isExporting())
            *snapshotStarted = self->mParts.autosave == nullptr || self->mParts.autosave->snapshotNow();
        const bool busy =
            !*snapshotStarted || document.isSaving() || document.isAutosaving() || document.isExporting();
        // With a limit of 5000 ms and a poll every 50 ms, this gives the snapshot about 100 ticks
        // before the program ends regardless.
        if (busy && juce::Time::getMillisecondCounter() - started < (juce::uint32) signalQuitLimitMs)
            return;
        if (busy)
            ovra::platform::logLine("Window", "quitting on a signal without waiting any longer for the snapshot");
        self->mQuitTimer->stopTimer();
        self->quitApplication();
    };
    // Replaces the timer of any ordinary quit wait, whose whenDone then never runs.
    mQuitTimer = std::make_unique<LambdaTimer>(step);
    mQuitTimer->startTimer(quitPollMs);
    // The first check runs at once instead of one poll later. It must follow the assignment above,
    // because step stops mQuitTimer when nothing is left to wait for.
    step();
}

// A capture is stopped, an offline render asked to stop; the quit then waits for its end.
void StandaloneWindow::askExportToStop()
{
    // Needs a document; the callers test for one first. They go on polling isExporting()
    // afterwards instead of taking the export as ended.
    ovra::platform::logLine("Window", "quitting: stopping the running export");
    mDocument->cancelExport();
}

void StandaloneWindow::finishQuit()
{
    if (mDocument == nullptr)
    {
        quitApplication();
        return;
    }
    // An export may have started while the unsaved-changes question was open, so it is checked
    // again here.
    if (mDocument->isExporting())
        askExportToStop();
    if (mDocument->isSaving() || mDocument->isExporting())
    {
        juce::Component::SafePointer<StandaloneWindow> self(this);
        startQuitWait(
            [self] { return self != nullptr && (self->mDocument->isSaving() || self->mDocument->isExporting()); },
            [self] {
                // Quits directly instead of going back through requestQuit, since the question
                // about unsaved changes has been dealt with by now.
                if (self != nullptr)
                    self->quitApplication();
            });
        return;
    }
    quitApplication();
}

//==============================================================================
// Menu commands of this window.
void StandaloneWindow::audioSettingsRequested()
{
    showAudioSettings(mHolder);
}

void StandaloneWindow::documentsAccessRequested()
{
    // There is no privacy panel here: show the folder the program could not read, through the
    // editor's opener as the plug-in does.
    auto folder = ovra::project::projectsFolder();
    // Climbs to the nearest folder that exists: if only "/data" of "/data/Music/Projects" is
    // there, two steps lead to "/data". The root is its own parent, which ends the loop when
    // nothing is found.
    while (!folder.isDirectory() && folder.getParentDirectory() != folder)
        folder = folder.getParentDirectory();
    if (auto* editor = dynamic_cast<ui::PluginEditor*>(mEditor); editor != nullptr && editor->openUrl)
        editor->openUrl(folder.getFullPathName());
}

void StandaloneWindow::aboutRequested()
{
    showAbout();
}

// The manual and news belong to the editor shell; undo and redo, views and settings act on the
// editor's main view; without one there is nothing to act on.
void StandaloneWindow::userManualRequested()
{
    if (auto* editor = dynamic_cast<ui::PluginEditor*>(mEditor))
        if (const auto address = ui::PluginEditor::manualUrl(); address.isNotEmpty() && editor->openUrl)
            editor->openUrl(address);
}

void StandaloneWindow::newsRequested()
{
    if (auto* editor = dynamic_cast<ui::PluginEditor*>(mEditor))
        editor->showNewsOverlay();
}

// The chooser that loads an audio file onto the selected pad, as the pads' "Load Sound..." does;
// a front panel waiting for an answer is left alone.
void StandaloneWindow::loadSampleRequested()
{
    auto* view = mainView();
    auto* panel = view != nullptr ? view->programmingPanel() : nullptr;
    // A null panel covers both a missing main view and a view without a programming panel.
    if (panel == nullptr || panel->isAnyModalPanelOpen())
        return;
    panel->launchSampleFromFilePicker();
}

void StandaloneWindow::undoRequested()
{
    if (auto* view = mainView())
        view->undo();
}

void StandaloneWindow::redoRequested()
{
    if (auto* view = mainView())
        view->redo();
}

void StandaloneWindow::undoStepsRequested(int count)
{
    auto* view = mainView();
    for (int step = 0; view != nullptr && step < count; ++step)
    {
        // Checked before every step, so asking for 5 steps with 2 in the history undoes 2 and
        // stops. Without an edit history the view is called count times; a count of zero or less
        // does nothing.
        if (mEditHistory != nullptr && !mEditHistory->getUndoManager().canUndo())
            return;
        view->undo();
    }
}

void StandaloneWindow::redoStepsRequested(int count)
{
    auto* view = mainView();
    for (int step = 0; view != nullptr && step < count; ++step)
    {
        // The same stop as in undoStepsRequested, but against the redo side of the history.
        if (mEditHistory != nullptr && !mEditHistory->getUndoManager().canRedo())
            return;
        view->redo();
    }
}

void StandaloneWindow::viewRequested(ovra::ui::ViewId screen)
{
    if (auto* view = mainView())
        view->openView(screen);
}

void StandaloneWindow::midiAssignRequested()
{
    if (auto* view = mainView())
        view->toggleMidiAssign();
}

void StandaloneWindow::settingsRequested()
{
    if (auto* view = mainView())
        view->showSettings();
}

void StandaloneWindow::quitRequested()
{
    closeButtonPressed();
}

void StandaloneWindow::toggleFullscreenRequested()
{
    toggleFullscreen();
}

void StandaloneWindow::changeListenerCallback(juce::ChangeBroadcaster*)
{
    // Makes the menus ask their providers again, so the Undo and Redo items follow the history.
    mMenuModel.menuItemsChanged();
}

void StandaloneWindow::documentStateChanged()
{
    // Runs before the menu refresh so that the Open Recent menu, which is read from the same
    // settings, already includes the new entry.
    recordRecentProject();
    mMenuModel.menuItemsChanged();
    updateTitle();
}

void StandaloneWindow::recordRecentProject()
{
    if (mDocument == nullptr)
        return;
    // A file being written is not yet a project to reopen: a Save As that fails names one that
    // never existed.
    if (mDocument->isSaving() || !mDocument->getFile().existsAsFile())
        return;
    const auto path = mDocument->getFile().getFullPathName();
    // State changes arrive far more often than the file changes, so the settings are written only
    // when the path differs from the last one. Only that last path is compared: going from A to B
    // and back to A stores A again.
    if (path == mLastRecentPath)
        return;
    mLastRecentPath = path;
    if (mSettings != nullptr)
        ovra::app::storeRecentProject(*mSettings, ovra::platform::storedPathText(mDocument->getFile()));
}
} // namespace ovra::app
