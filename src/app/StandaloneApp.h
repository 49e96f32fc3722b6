#pragma once

#include "app/AudioDeviceLossWatch.h"
#include "app/FramePacer.h"
#include "app/OutputDeviceFollower.h"
#include "app/PluginScannerSubprocess.h"
#include "app/StandaloneMultiOutPlayer.h"
#include "app/StandaloneWindow.h"
#include "project/WritesInFlight.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

namespace juce
{
class StandalonePluginHolder;
}

namespace ovra
{
class PluginProcessor;
} // namespace ovra

namespace ovra::app
{
class SecondLaunchChannel;
}

namespace ovra::app
{
// The desktop application object. It decides whether the process is the main application or
// a plug-in scanner child, creates the shell's long-lived objects in a fixed order (the
// framework's standalone holder with the processor and the audio device, the multi-output
// player, the output-device follower, the main window), starts the start-up prompts, and
// takes everything down again in a fixed order. Message thread only.
class StandaloneApp : public juce::JUCEApplication
{
public:
    StandaloneApp();
    // Runs the ordered shut-down when shutdown() did not (a failed start-up).
    ~StandaloneApp() override;

    // The notice shown at start-up when no audio output device opened.
    static constexpr const char* noOutputNotice = "No audio output device. Choose one in Options > Audio Device Setup...";

    const juce::String getApplicationName() override { return "Ovra"; }
    const juce::String getApplicationVersion() override { return "3.0.0"; }
    bool moreThanOneInstanceAllowed() override;

    void initialise(const juce::String& commandLine) override;
    void shutdown() override;
    void systemRequestedQuit() override;
    // SIGTERM, SIGINT or SIGHUP arrived: the program ends without a question, unsaved changes
    // kept as the autosave snapshot.
    void quitOnSignal();
    void anotherInstanceStarted(const juce::String& commandLine) override;

    // For the start-up prompts.
    void markReadyForDocuments() { mReadyForDocuments = true; }
    juce::String takePendingDocument() { return std::exchange(mPendingDocument, {}); }

    // The shell's objects, for the settings view and tests (each may be null).
    juce::StandalonePluginHolder* holder() const { return mHolder.get(); }
    StandaloneWindow* mainWindow() const { return mMainWindow.get(); }
    ovra::app::StandaloneMultiOutPlayer* multiOutPlayer() const { return mPlayer.get(); }
    juce::PropertiesFile* userSettings() const { return mUserSettings.get(); }
    bool isScannerChild() const { return mScannerChild != nullptr; }
    bool isReadyForDocuments() const { return mReadyForDocuments; }
    const juce::String& pendingDocument() const { return mPendingDocument; }

private:
    class QuitSignalWatcher;

    // The start-up steps, in order. A scanner child or a second launch stops after the first.
    bool startsAsScannerOrHandsOver(const juce::String& commandLine);
    void readCommandLineAndSettings(const juce::String& commandLine);
    ovra::PluginProcessor* openHolder();
    void clearAudioInput(ovra::PluginProcessor* processor);
    void takeOverDevices(ovra::PluginProcessor& processor);
    void openMainWindow();
    void sweepStaleStaging();
    void startPrompts(ovra::PluginProcessor* processor);

    // Tells, in a box, why the file a command line named was not opened (nothing when empty).
    void tellCommandLineRefusal(const juce::String& notice);
    // Tells the user that the audio device was lost or is back (a toast and the LCD).
    void tellAudioDeviceChange(ovra::app::AudioDeviceLossWatch::Change change, const juce::String& name);

    // The user settings file (the machine settings file). Declared first so that it dies
    // last: the holder writes the audio setup into it when it goes.
    std::unique_ptr<juce::PropertiesFile> mUserSettings;
    juce::String mPendingDocument;
    // Why the file the command line named was not opened; told once the window stands.
    juce::String mCommandLineNotice;
    std::vector<ovra::project::UnfinishedWrite> mUnfinishedWrites; // told by the start-up prompts
    bool mReadyForDocuments = false;
    bool mNoOutputDevice = false;
    std::unique_ptr<ovra::app::PluginScannerSubprocess> mScannerChild;
    std::unique_ptr<juce::StandalonePluginHolder> mHolder;
    std::unique_ptr<ovra::app::StandaloneMultiOutPlayer> mPlayer;
    std::unique_ptr<ovra::app::OutputDeviceFollower> mFollower;
    std::unique_ptr<ovra::app::AudioDeviceLossWatch> mDeviceWatch;
    // Made before the window, so that the window's own frame timer starts slow.
    std::unique_ptr<ovra::app::FramePacer> mFramePacer;
    std::unique_ptr<StandaloneWindow> mMainWindow;
    std::unique_ptr<QuitSignalWatcher> mQuitSignals;
    std::unique_ptr<ovra::app::SecondLaunchChannel> mSecondLaunch;
    bool mShutDown = false;
    // Posted start-up steps hold a weak share of this and stop once the application is gone.
    std::shared_ptr<bool> mAlive = std::make_shared<bool>(true);
};

// The application factory that main installs.
juce::JUCEApplicationBase* standaloneAppFactory();
} // namespace ovra::app
