#include "app/StandaloneApp.h"

#include "app/CommandLineDocument.h"
#include "app/JackClientMessages.h"
#include "app/PlatformProbes.h"
#include "app/SecondLaunchChannel.h"
#include "app/StartupPrompts.h"
#include "app/WindowSettings.h"
#include "midi/MidiRouter.h"
#include "platform/LogLine.h"
#include "platform/SettingsFolder.h"
#include "platform/SettingsSaveFailures.h"
#include "processor/PluginProcessor.h"
#include "processor/settings/PropertiesFileText.h"
#include "processor/settings/SettingsStore.h"
#include "project/AutosaveController.h"
#include "project/ProjectFolders.h"
#include "ui/editor/PluginEditor.h"
#include "ui/face/FaceLifetimeHooks.h"
#include "ui/kit/PluginIconCache.h"
#include "ui/mainview/MachineView.h"
#include "ui/settings/StandaloneAudioDevices.h"

#include <juce_audio_plugin_client/Standalone/juce_StandaloneFilterWindow.h>

#include <atomic>
#include <csignal>

#include <fcntl.h>
#include <unistd.h>

// The framework's holder makes the processor through this factory.
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new ovra::PluginProcessor();
}

namespace ovra::app
{
namespace
{
constexpr double staleSnapshotSeconds = 604800.0;
constexpr int outputChannels = 64;
constexpr double defaultSampleRate = 44100.0;
constexpr int defaultBlockSize = 512;
// About eight seconds.
constexpr int noOutputNoticeTicks = 500;
// How long the LCD tells that the audio device was lost or is back.
constexpr int deviceLcdMs = 3500;

std::atomic<bool> gQuitSignalled{false};
// The write end of the pipe that wakes the message loop when a quit signal came.
std::atomic<int> gQuitSignalWakeFd{-1};

extern "C" void noteQuitSignal(int)
{
    gQuitSignalled.store(true);
    // Safe in a signal handler: one byte, and a full pipe already has the loop awake.
    if (const int fd = gQuitSignalWakeFd.load(); fd >= 0)
    {
        const char byte = 1;
        [[maybe_unused]] const auto written = ::write(fd, &byte, 1);
    }
}

ovra::PluginProcessor* programProcessor(juce::StandalonePluginHolder* holder)
{
    return holder != nullptr ? dynamic_cast<ovra::PluginProcessor*>(holder->processor.get()) : nullptr;
}

// The holder registers its own player with the device manager, through a private member that
// cuts blocks to the announced length, and offers no way to take it off again. Left there it
// plays silence, and the manager runs two callbacks a block: the holder's into the device's
// buffers, ours into a buffer of its own that is then added to them. The member is named here
// through an explicit instantiation, where the language does not check access to the names in
// its arguments; it is a callback of the framework's public type.
juce::AudioIODeviceCallback& holdersOwnDeviceCallback(juce::StandalonePluginHolder& holder);

template <auto member>
struct HoldersOwnDeviceCallback
{
    friend juce::AudioIODeviceCallback& holdersOwnDeviceCallback(juce::StandalonePluginHolder& holder)
    {
        return holder.*member;
    }
};
template struct HoldersOwnDeviceCallback<&juce::StandalonePluginHolder::maxSizeEnforcer>;
} // namespace

// SIGTERM, SIGINT and SIGHUP (a logout, a session manager, an interrupt) end the program
// without a question, keeping unsaved changes as the autosave snapshot. The handler only sets
// a lock-free flag and writes a byte into a pipe the message loop watches, so that the message
// thread wakes for it (a pipe that cannot be made leaves a look at the flag every 50 ms); once it
// has seen the flag the signals get their default action back, so a second one ends a program
// that does not.
class StandaloneApp::QuitSignalWatcher : private juce::Timer
{
public:
    static constexpr int quitSignals[] = {SIGTERM, SIGINT, SIGHUP};

    explicit QuitSignalWatcher(StandaloneApp& app) : mApp(app)
    {
        static_assert(std::atomic<bool>::is_always_lock_free);
        static_assert(std::atomic<int>::is_always_lock_free);
        if (::pipe2(mWake, O_CLOEXEC | O_NONBLOCK) == 0)
        {
            gQuitSignalWakeFd.store(mWake[1]);
            juce::LinuxEventLoop::registerFdCallback(mWake[0], [this](int) { signalArrived(); });
        }
        else
            mWake[0] = mWake[1] = -1;
        struct sigaction action
        {
        };
        action.sa_handler = noteQuitSignal;
        action.sa_flags = SA_RESTART;
        sigemptyset(&action.sa_mask);
        for (const int number : quitSignals)
            sigaction(number, &action, nullptr);
        if (mWake[0] < 0)
            startTimer(50);
    }

    ~QuitSignalWatcher() override
    {
        restoreDefaults();
        stopTimer();
        if (mWake[0] >= 0)
        {
            gQuitSignalWakeFd.store(-1);
            juce::LinuxEventLoop::unregisterFdCallback(mWake[0]);
            ::close(mWake[0]);
            ::close(mWake[1]);
        }
    }

private:
    static void restoreDefaults()
    {
        for (const int number : quitSignals)
            std::signal(number, SIG_DFL);
    }

    void timerCallback() override { signalArrived(); }

    void signalArrived()
    {
        char bytes[16];
        while (mWake[0] >= 0 && ::read(mWake[0], bytes, sizeof bytes) > 0)
        {
        }
        if (!gQuitSignalled.exchange(false))
            return;
        stopTimer();
        restoreDefaults();
        mApp.quitOnSignal();
    }

    StandaloneApp& mApp;
    int mWake[2]{-1, -1};
};

StandaloneApp::StandaloneApp() = default;

StandaloneApp::~StandaloneApp()
{
    mAlive.reset();
    shutdown();
}

// The framework's own single-instance check is never used: its lock is one file in /var/tmp for
// every user of the machine, and its hand-over of the command line arrives empty here. The
// program's own second-launch channel, private to the user, decides instead (initialise()).
bool StandaloneApp::moreThanOneInstanceAllowed()
{
    return true;
}

void StandaloneApp::initialise(const juce::String& commandLine)
{
    if (startsAsScannerOrHandsOver(commandLine))
        return;
    readCommandLineAndSettings(commandLine);
    auto* processor = openHolder();
    clearAudioInput(processor);
    if (processor != nullptr)
        takeOverDevices(*processor);
    openMainWindow();
    sweepStaleStaging();
    startPrompts(processor);
    mQuitSignals = std::make_unique<QuitSignalWatcher>(*this);
}

bool StandaloneApp::startsAsScannerOrHandsOver(const juce::String& commandLine)
{
    // 1. A scanner child does nothing else. Its fatal-signal handlers stay in any case.
    auto scanner = std::make_unique<ovra::app::PluginScannerSubprocess>();
    if (scanner->initialiseFromCommandLine(commandLine, ovra::pluginScanWorkerId))
    {
        mScannerChild = std::move(scanner);
        return true;
    }
    scanner.reset();

    // A second launch hands its command line to the running application and ends.
    if (ovra::app::SecondLaunchChannel::sendToRunningInstance(commandLine))
    {
        ovra::platform::logLine("App", "handed the command line to the running instance");
        mShutDown = true;
        setApplicationReturnValue(0);
        quit();
        return true;
    }
    mSecondLaunch = std::make_unique<ovra::app::SecondLaunchChannel>(
        [this](const juce::String& line) { anotherInstanceStarted(line); });
    mSecondLaunch->listen();

    return false;
}

void StandaloneApp::readCommandLineAndSettings(const juce::String& commandLine)
{
    // 2. A document named on the command line waits for the start-up prompts.
    mPendingDocument = ovra::app::documentFromCommandLine(commandLine);
    mCommandLineNotice = ovra::app::commandLineRefusal(commandLine);
    // Plug-in lists show the icons the platform finds (none here: they show lettered tiles).
    ovra::ui::PluginIconCache::setLoader(
        [](const juce::String& format, const juce::String& source, int size)
        { return ovra::app::loadAudioUnitIcon(format, source, size); });

    // 3. The user settings file; no processor state is restored from it. A folder that takes no
    // file is told once the window is up: nothing of this run's settings, recent projects or
    // window places would be kept.
    if (const auto problem = ovra::platform::settingsFolderWriteProblem(); problem.isNotEmpty())
        ovra::platform::reportSettingsSaveFailure(
            "Settings, recent projects and window places cannot be kept: " + problem);
    mUserSettings = ovra::openPropertiesFile(ovra::platform::settingsFile(), ovra::settingsFileOptions(), "App");
    ovra::app::changeSettingsFileLocked(*mUserSettings, [](juce::PropertiesFile& file) { file.removeValue("filterState"); });

    // The face's shared drawing assets live as long as a processor does.
    ovra::ui::installFaceLifetimeHooks();
    // Every processor's editor is the drawn machine.
    ovra::ui::installMachineEditor();
}

ovra::PluginProcessor* StandaloneApp::openHolder()
{
    // 4. The holder: the processor and the audio device with no inputs and up to 64 outputs.
    // Its device manager looks for a JACK server, which need not run.
    ovra::app::quietJackClientMessages();
    juce::Array<juce::StandalonePluginHolder::PluginInOuts> channels;
    channels.add({0, (short) outputChannels});
    mHolder = std::make_unique<juce::StandalonePluginHolder>(mUserSettings.get(), false, juce::String(), nullptr,
                                                             channels, false);
    auto* processor = programProcessor(mHolder.get());
    // The settings screen's audio page reaches the device through this accessor.
    ovra::ui::setStandaloneDeviceManagerAccessor(
        [this]() -> juce::AudioDeviceManager* { return mHolder != nullptr ? &mHolder->deviceManager : nullptr; });
    return processor;
}

void StandaloneApp::clearAudioInput(ovra::PluginProcessor* processor)
{
    auto& deviceManager = mHolder->deviceManager;
    // 5. No audio input.
    auto setup = deviceManager.getAudioDeviceSetup();
    if (setup.inputDeviceName.isNotEmpty())
    {
        setup.inputDeviceName = {};
        setup.useDefaultInputChannels = false;
        setup.inputChannels.clear();
        const auto error = deviceManager.setAudioDeviceSetup(setup, true);
        if (error.isNotEmpty())
            ovra::platform::logLine("App", "failed to clear holder input device: " + error);
        if (processor != nullptr)
            processor->getSettingsStore().save();
    }
}

void StandaloneApp::takeOverDevices(ovra::PluginProcessor& processor)
{
    auto& deviceManager = mHolder->deviceManager;
    // 6. The output-device follower.
    mFollower = std::make_unique<ovra::app::OutputDeviceFollower>(deviceManager, processor.getSettingsStore());
    // A device that stops by itself is told, and so is its return.
    mDeviceWatch = std::make_unique<ovra::app::AudioDeviceLossWatch>(
        deviceManager, processor.getEngine(), processor.getRecorder(),
        [this](ovra::app::AudioDeviceLossWatch::Change change, const juce::String& name)
        { tellAudioDeviceChange(change, name); });

    // 7. MIDI input is the program's own, not the framework's.
    bool disabledAny = false;
    for (const auto& device : juce::MidiInput::getAvailableDevices())
    {
        if (!deviceManager.isMidiInputDeviceEnabled(device.identifier))
            continue;
        deviceManager.setMidiInputDeviceEnabled(device.identifier, false);
        ovra::platform::logLine("App", "cleared persisted MIDI input enablement for " + device.name +
                                       " (18-1: MidiDeviceManager owns ingest)");
        disabledAny = true;
    }
    if (disabledAny)
        processor.getSettingsStore().save();

    // 8. The multi-output player takes over from the holder's own, which leaves the device:
    // the device's blocks go straight into the processor's render, and nothing else runs
    // in them.
    mPlayer = std::make_unique<ovra::app::StandaloneMultiOutPlayer>(processor);
    mHolder->player.setProcessor(nullptr);
    deviceManager.removeMidiInputDeviceCallback({}, &mHolder->player);
    deviceManager.removeAudioCallback(&holdersOwnDeviceCallback(*mHolder));
    deviceManager.addAudioCallback(mPlayer.get());

    // No output device opened (no sound card, or none that opens): the processor is
    // prepared at the default rate all the same, so that the stock kit loads and the
    // project, exports and the face work without sound.
    if (deviceManager.getCurrentAudioDevice() == nullptr)
    {
        ovra::platform::logLine("App", "no audio output device opened: running without sound");
        mPlayer->prepareWithoutDevice(defaultSampleRate, defaultBlockSize);
        mNoOutputDevice = true;
    }

    // The MIDI inputs open in their slots, and follow devices that come and go.
    processor.getMidiRouter().getDeviceManager().openEnabledDevices();
}

void StandaloneApp::openMainWindow()
{
    // 9. The main window, with the notice that no output device opened. The window is painted
    // when something in it asks to be.
    mFramePacer = std::make_unique<ovra::app::FramePacer>();
    mMainWindow = std::make_unique<StandaloneWindow>(mHolder.get(), mUserSettings.get());
    mFramePacer->attach(*mMainWindow);
    mMainWindow->onPainted = [pacer = mFramePacer.get()] { pacer->framePainted(); };
    if (mNoOutputDevice)
        if (auto* view = mMainWindow->mainView())
            view->toast().show(noOutputNotice, noOutputNoticeTicks);
    tellCommandLineRefusal(std::exchange(mCommandLineNotice, {}));
}

void StandaloneApp::sweepStaleStaging()
{
    // 10. Staging files left by saves that did not finish, wherever the recent projects lie.
    juce::Array<juce::File> folders;
    for (const auto& recent : ovra::app::recentProjectCandidates(mUserSettings.get()))
        folders.addIfNotAlreadyThere(recent.getParentDirectory());
    mUnfinishedWrites = ovra::project::sweepStaleStagingAtStartup(folders);
}

void StandaloneApp::startPrompts(ovra::PluginProcessor* processor)
{
    // 11. The start-up prompts.
    if (processor != nullptr)
    {
        const auto snapshot = ovra::project::AutosaveController::findRecoverableSnapshots(
            ovra::project::autosaveFolder(), ovra::project::projectsFolder());
        ovra::project::AutosaveController::pruneStaleSnapshots(ovra::project::autosaveFolder(), staleSnapshotSeconds);

        ovra::app::StartupPrompts::Context context;
        context.window = mMainWindow.get();
        const std::weak_ptr<bool> alive = mAlive;
        context.settings = [this, alive]() -> ovra::SettingsStore* {
            auto* live = alive.expired() ? nullptr : programProcessor(mHolder.get());
            return live != nullptr ? &live->getSettingsStore() : nullptr;
        };
        context.markReadyForDocuments = [this, alive] {
            if (!alive.expired())
                markReadyForDocuments();
        };
        context.takePendingDocument = [this, alive] {
            return alive.expired() ? juce::String() : takePendingDocument();
        };
        context.takeLibraryNotice = [this, alive]
        {
            auto* live = alive.expired() ? nullptr : programProcessor(mHolder.get());
            return live != nullptr ? live->takeLibraryNotice() : juce::String();
        };
        context.scans = [this, alive]() -> ovra::ScanController*
        {
            auto* live = alive.expired() ? nullptr : programProcessor(mHolder.get());
            return live != nullptr ? &live->getScanController() : nullptr;
        };
        context.unfinishedWrites = std::exchange(mUnfinishedWrites, {});
        ovra::app::StartupPrompts::start(context, snapshot);
    }
    else
    {
        mReadyForDocuments = true;
        const auto pending = takePendingDocument();
        if (pending.isNotEmpty())
            mMainWindow->openDocumentFromOS(juce::File(pending));
    }
}

void StandaloneApp::tellAudioDeviceChange(ovra::app::AudioDeviceLossWatch::Change change, const juce::String& name)
{
    const bool lost = change == ovra::app::AudioDeviceLossWatch::Change::lost;
    const auto notice = lost ? ovra::app::AudioDeviceLossWatch::lostNotice(name)
                             : ovra::app::AudioDeviceLossWatch::backNotice(name);
    ovra::platform::logLine("App", notice);
    auto* view = mMainWindow != nullptr ? mMainWindow->mainView() : nullptr;
    if (view == nullptr)
        return;
    view->toast().show(notice, lost ? noOutputNoticeTicks : ovra::ui::mainview::MainViewToast::lifeTicks);
    view->lcdLines(lost ? juce::StringArray{"Audio device lost", "Playback stopped"}
                        : juce::StringArray{"Audio device back"},
                   deviceLcdMs);
}

void StandaloneApp::shutdown()
{
    if (mShutDown)
        return;
    mShutDown = true;
    mQuitSignals.reset();
    mSecondLaunch.reset();
    mDeviceWatch.reset();

    // 1. The window stores its bounds and goes, with the editor.
    if (mMainWindow != nullptr)
    {
        mMainWindow->saveBounds();
        if (mFramePacer != nullptr)
            mFramePacer->detach();
        mMainWindow->onPainted = nullptr;
        mMainWindow.reset();
    }
    mFramePacer.reset();

    // 2. The player leaves the device before it is deleted.
    auto* processor = programProcessor(mHolder.get());
    if (mPlayer != nullptr)
    {
        if (processor != nullptr)
            processor->getMidiRouter().getDeviceManager().closeAllDevices();
        if (mHolder != nullptr)
            mHolder->deviceManager.removeAudioCallback(mPlayer.get());
        mPlayer.reset();
    }

    // 3. The follower.
    mFollower.reset();

    // 4. The holder, with the processor; it writes the audio setup into the settings file.
    ovra::ui::setStandaloneDeviceManagerAccessor({});
    if (mHolder != nullptr)
    {
        if (processor != nullptr)
            processor->getSettingsStore().save();
        mHolder.reset();
    }

    // 5. The settings file. The machine settings store wrote the same file meanwhile: only the
    // holder's own keys are laid over what the file holds now, never this copy's stale rest.
    if (mUserSettings != nullptr)
    {
        if (mUserSettings->needsToBeSaved())
        {
            juce::StringPairArray holderKeys;
            for (const char* key : {"audioSetup", "shouldMuteInput"})
                if (mUserSettings->containsKey(key))
                    holderKeys.set(key, mUserSettings->getValue(key));
            ovra::app::changeSettingsFileLocked(*mUserSettings, [&holderKeys](juce::PropertiesFile& file) {
                for (const char* key : {"audioSetup", "shouldMuteInput"})
                {
                    if (holderKeys.containsKey(key))
                        file.setValue(key, holderKeys[key]);
                    else
                        file.removeValue(key);
                }
            });
        }
        mUserSettings->setNeedsToBeSaved(false);
        mUserSettings.reset();
    }
    mScannerChild.reset();
}

void StandaloneApp::systemRequestedQuit()
{
    ovra::platform::logLine("App", "quit requested");
    if (mMainWindow != nullptr)
        mMainWindow->requestQuit();
    else
        quit();
}

void StandaloneApp::quitOnSignal()
{
    ovra::platform::logLine("App", "quit signal: keeping unsaved changes as a snapshot and quitting");
    if (mMainWindow != nullptr)
        mMainWindow->quitKeepingSnapshot();
    else
        quit();
}

void StandaloneApp::anotherInstanceStarted(const juce::String& commandLine)
{
    if (mMainWindow == nullptr)
        return;
    if (mMainWindow->isMinimised())
        mMainWindow->setMinimised(false);
    mMainWindow->toFront(true);
    const auto document = ovra::app::documentFromCommandLine(commandLine);
    if (document.isEmpty())
        return tellCommandLineRefusal(ovra::app::commandLineRefusal(commandLine));
    if (mReadyForDocuments)
        mMainWindow->openDocumentFromOS(juce::File(document));
    else
        mPendingDocument = document;
}

void StandaloneApp::tellCommandLineRefusal(const juce::String& notice)
{
    if (notice.isEmpty() || mMainWindow == nullptr)
        return;
    ovra::platform::logLine("App", "command line: " + notice);
    mMainWindow->dialogs().showMessage(ovra::ui::ShellDialogs::Icon::warning, "Could not open", notice,
                                       mMainWindow.get(), {});
}

juce::JUCEApplicationBase* standaloneAppFactory()
{
    return new StandaloneApp();
}
} // namespace ovra::app
