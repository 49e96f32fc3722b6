// The sampling pages of fader mode 10: choose the pad, record from the input (meter, arm,
// monitor, input device), input level, threshold, sample length, and the speed of a file played
// through the sampling path. The audio side sits behind the panel's sampling services.
#include "ui/frontpanel/MasterControlComponent.h"

#include "model/BankMultiMode.h"
#include "model/IPadManager.h"
#include "model/Identifiers.h"
#include "model/PadParameters.h"
#include "model/PadNumbering.h"

namespace ovra::ui
{
namespace
{
// Passes keys and digits to the page state in mPages.sampling, which answers with a step that
// runSamplingStep carries out through the audio callbacks, a menu or a redraw. refreshSamplingPage
// builds the screen from readings taken at that moment. A timer polls the input in sampling mode
// and can leave the mode or commit a take. The file chooser, the file run and the timer's posted
// actions finish later, so they hold weak references to the panel and check that it still exists
// before they act.
constexpr juce::juce_wchar fullBlock = 0x2588;
} // namespace

using ovra::frontpanel::SamplingAction;
using ovra::frontpanel::SamplingPage;
using ovra::frontpanel::SamplingSource;

// The empty first line pushes the text down to row 1, counted from 0.
void MasterControlComponent::showRowOneMessage(const juce::String& text, int durationMs)
{
    juce::StringArray lines;
    lines.add({});
    lines.add(text);
    showLcdLinesTransient(lines, durationMs);
}

// Without a level callback the input reads as 0.0, so the meter can still be drawn.
int MasterControlComponent::meterCells() const
{
    return ovra::frontpanel::inputMeterCells(
        services.sampling.getInputLevel ? services.sampling.getInputLevel() : 0.0f);
}

// A count of 5 fills columns 0 to 4 and blanks 5 to 19. Cells that already show the right
// character are not written again, which limits repeated draws to what has changed.
void MasterControlComponent::drawInputMeter(int row)
{
    const int bars = meterCells();
    for (int column = 0; column < 20; ++column)
    {
        const juce::juce_wchar c = column < bars ? fullBlock : juce::juce_wchar(' ');
        if (mLcd->cellAt(column, row) != c)
            mLcd->setCell(column, row, c);
    }
}

// Finds the pad whose content counts for the selection. In a bank with a multi mode other than 0,
// that is the bank's source pad rather than the selected one. Without a pad manager the answer is
// pad 0.
int MasterControlComponent::samplingTargetPad() const
{
    if (mModels.padManager == nullptr)
        return 0;
    const int pad = mModels.padManager->getSelectedPad();
    if (const auto* multi = mModels.padManager->bankMultiMode(ovra::bankOfPad(pad));
        multi != nullptr && multi->getActiveMode() != 0)
        return ovra::padNumber(ovra::bankOfPad(pad), multi->getSourcePad());
    return pad;
}

// Takes only the readings that the current page needs; the others keep their defaults. The
// services are asked anew on each draw, so the screen follows changes made elsewhere.
void MasterControlComponent::refreshSamplingPage()
{
    const auto& sampling = mPages.sampling;
    ovra::frontpanel::SamplingReadings readings;
    if (mModels.padManager != nullptr)
        readings.padLabel = selectedPadLabel(mModels.padManager);
    if (sampling.page() == SamplingPage::selectPad)
    {
        const int target = samplingTargetPad();
        // A pad counts as taken when it has a sample id or hosts an instrument, so an instrument
        // pad without a sample is not shown as free.
        readings.padTaken = mModels.padManager != nullptr &&
                            (padSampleIdText(mModels.padManager, target).isNotEmpty() || mPadActions.padHostsInstrument(target));
    }
    else if (sampling.page() == SamplingPage::record)
    {
        readings.monitoring = services.sampling.isInputMonitoring && services.sampling.isInputMonitoring();
        readings.recording = services.sampling.isLiveRecording && services.sampling.isLiveRecording();
        // A running recording hides the armed state, so the two readings are never both true.
        readings.armed =
            !readings.recording && services.sampling.isSamplingArmed && services.sampling.isSamplingArmed();
    }
    const auto screen = sampling.screen(readings);
    // The rows go first because the meter and the marker are laid over single cells of the same
    // display. A negative meterRow means that the page has no meter.
    mLcdWriter.writeRows(screen.rows);
    if (screen.meterRow >= 0)
        drawInputMeter(screen.meterRow);
    if (screen.marker)
        mLcd->setCell(screen.marker->column, screen.marker->row, screen.marker->character);
}

// The page has already taken over the new value when a step arrives, so the send actions read it
// back from there. A missing callback skips the sending, but the page is still redrawn.
void MasterControlComponent::runSamplingStep(ovra::frontpanel::SamplingStep step)
{
    switch (step.action)
    {
        case SamplingAction::none:
            return;
        case SamplingAction::redraw:
            return refreshSamplingPage();
        case SamplingAction::sendInputGain:
            if (services.sampling.setInputGain)
                services.sampling.setInputGain(mPages.sampling.inputGain());
            return refreshSamplingPage();
        case SamplingAction::sendThreshold:
            if (services.sampling.setSamplingThreshold)
                services.sampling.setSamplingThreshold(mPages.sampling.thresholdGainNow());
            return refreshSamplingPage();
        case SamplingAction::sendSampleLength:
            if (services.sampling.setMaxSampleLength)
                services.sampling.setMaxSampleLength(mPages.sampling.maxSeconds());
            return refreshSamplingPage();
        case SamplingAction::chooseFile:
            return launchFileSamplingPicker();
        case SamplingAction::toggleRecording:
            return toggleLiveRecording();
        case SamplingAction::cycleInput:
            return cycleSamplingInput(step.value);
        case SamplingAction::startFileRun:
            return dispatchFileSamplingDecode();
        case SamplingAction::toggleArm:
            return toggleSamplingArm();
        case SamplingAction::toggleMonitor:
            return toggleSamplingMonitor();
        case SamplingAction::leave:
            if (mModels.performance != nullptr)
                mModels.performance->setFaderMode(FaderMode::neutralMode);
            return;
        case SamplingAction::openMenuItem:
            if (mModels.menuNav == nullptr)
                return;
            // The step's value is a menu item number here. It is looked up first, so a number that
            // the sample menu does not hold opens nothing.
            for (const auto& item : mModels.menuNav->menu(frontpanel::MenuNavigationManager::sampleMenu)->items)
                if (item.number == step.value)
                    return submenuSelected(frontpanel::MenuNavigationManager::sampleMenu, step.value);
            return;
    }
}

void MasterControlComponent::onSamplingNavKey(int key)
{
    runSamplingStep(mPages.sampling.navKey(key));
}

void MasterControlComponent::onSamplingTempoKey()
{
    runSamplingStep(mPages.sampling.tempoKey());
}

void MasterControlComponent::routeSamplingDigit(int digit)
{
    runSamplingStep(mPages.sampling.digit(digit));
}

//==============================================================================
void MasterControlComponent::launchFileSamplingPicker()
{
    // The target is set before the page is asked, so it follows the selected pad even when the
    // pick is then refused.
    if (services.sampling.setSamplingTargetPad && mModels.padManager != nullptr)
        services.sampling.setSamplingTargetPad(mModels.padManager->getSelectedPad());
    if (!mPages.sampling.pickFile(services.sampling.isFileSamplingBusy &&
                                  services.sampling.isFileSamplingBusy()))
        return refreshSamplingPage();
    const auto label = mModels.padManager != nullptr ? selectedPadLabel(mModels.padManager) : juce::String("A1");
    // The chooser may answer after the panel has gone, so its callback holds a weak reference and
    // does nothing in that case.
    juce::WeakReference<MasterControlComponent> self(this);
    mPadActions.chooseAudioFile("Sample from file to pad " + label,
                    [self](const juce::File& file)
                    {
                        if (auto* panel = self.get())
                            panel->fileChosenForSampling(file);
                    });
}

// The user can leave sampling mode while the chooser is open, so the page is told whether the mode
// is still on and decides if a redraw is due.
void MasterControlComponent::fileChosenForSampling(const juce::File& file)
{
    if (mPages.sampling.fileChosen(file, faderMode() == FaderMode::samplingMode))
        refreshSamplingPage();
}

void MasterControlComponent::dispatchFileSamplingDecode()
{
    // Tested before startFileRun, so the page does not begin a run that nothing can carry out.
    if (!services.sampling.startFileSampling)
        return;
    const auto run = mPages.sampling.startFileRun();
    if (!run)
        return;
    juce::WeakReference<MasterControlComponent> self(this);
    // The run's token travels with the callback and is compared with the page's current one. If a
    // run started with token 3 reports back when the page is at 4, its result is dropped and
    // cannot disturb the newer state.
    services.sampling.startFileSampling(run->file, run->speed,
                                        [self, token = run->token](bool ok, juce::String error)
                                        {
                                            auto* panel = self.get();
                                            if (panel == nullptr ||
                                                token != panel->mPages.sampling.fileToken())
                                                return;
                                            panel->fileSamplingDone(ok, error);
                                        });
    refreshSamplingPage();
}

// The page weighs the result against whether sampling mode is still on, and may ignore it. A
// failure shows the service's own text, or a general one if that is empty.
void MasterControlComponent::fileSamplingDone(bool ok, const juce::String& error)
{
    switch (mPages.sampling.fileRunDone(ok, faderMode() == FaderMode::samplingMode))
    {
        case ovra::frontpanel::SamplingFileEnd::ignored:
            return;
        case ovra::frontpanel::SamplingFileEnd::redraw:
            return refreshSamplingPage();
        case ovra::frontpanel::SamplingFileEnd::failed:
            return showRowOneMessage(error.isNotEmpty() ? error : juce::String("Decode failed"), 1400);
    }
}

void MasterControlComponent::toggleLiveRecording()
{
    if (!services.sampling.isLiveRecording)
        return;
    // A take that has stopped but is not yet committed is handled like a running recording, so the
    // key commits it instead of starting a new one.
    if (services.sampling.isLiveRecording() || (services.sampling.hasLiveTake && services.sampling.hasLiveTake()))
    {
        mPages.sampling.forgetRecording();
        // When the commit fails or has no callback, the panel stays in sampling mode and just
        // redraws the page.
        if (services.sampling.commitLiveTake && services.sampling.commitLiveTake())
            return finishLiveSampling();
        return refreshSamplingPage();
    }
    if (services.sampling.startLiveRecording)
        services.sampling.startLiveRecording();
    refreshSamplingPage();
}

void MasterControlComponent::toggleSamplingArm()
{
    // Arming needs both the reading and the setting callback, and is refused during a recording.
    if (!services.sampling.isSamplingArmed || !services.sampling.setSamplingArmed || (services.sampling.isLiveRecording && services.sampling.isLiveRecording()))
        return;
    services.sampling.setSamplingArmed(!services.sampling.isSamplingArmed());
    refreshSamplingPage();
}

void MasterControlComponent::toggleSamplingMonitor()
{
    if (!services.sampling.setInputMonitoring || !services.sampling.isInputMonitoring)
        return;
    // The new state is the opposite of what the service reports now; the panel keeps no copy that
    // could drift from it.
    services.sampling.setInputMonitoring(!services.sampling.isInputMonitoring());
    refreshSamplingPage();
}

void MasterControlComponent::cycleSamplingInput(int direction)
{
    // Only a callback that returns false counts as having no device; without a callback the method
    // goes on to the name and the redraw. The message follows the mode change, so nothing drawn by
    // that change can cover it.
    if (services.sampling.cycleInputDevice && !services.sampling.cycleInputDevice(direction))
    {
        mModels.performance->setFaderMode(FaderMode::neutralMode);
        return showRowOneMessage("No input device", 1200);
    }
    if (services.sampling.getInputDeviceName)
        mPages.sampling.setInputName(services.sampling.getInputDeviceName());
    refreshSamplingPage();
}

// Shared ending for a take committed by key or by the timer. The message comes last, after the
// mode change and the closing of the menu, so that neither can draw over it.
void MasterControlComponent::finishLiveSampling()
{
    if (services.pads.padFlashCallback && mModels.padManager != nullptr)
        services.pads.padFlashCallback(mModels.padManager->getSelectedPad());
    if (mModels.performance != nullptr)
        mModels.performance->setFaderMode(FaderMode::neutralMode);
    closeOpenMenu();
    showRowOneMessage("Sample is good", 1000);
}

//==============================================================================
void MasterControlComponent::startSamplingVuTimer()
{
    auto timer = std::make_unique<SaveProgressTimer>();
    juce::WeakReference<MasterControlComponent> self(this);
    timer->action = [self]
    {
        if (auto* panel = self.get())
            panel->samplingVuTick();
    };
    // Moving the new timer in destroys an earlier one, so a second start does not leave two timers
    // ticking. An interval of 33 ms gives about 30 ticks a second.
    mSamplingVuTimer = std::move(timer);
    mSamplingVuTimer->startTimer(33);
}

void MasterControlComponent::samplingVuTick()
{
    // The timer is not stopped here in other modes; its ticks simply end at this test.
    if (faderMode() != FaderMode::samplingMode)
        return;
    juce::WeakReference<MasterControlComponent> self(this);
    // The input counts as lost only when the callback exists and reports it inactive.
    const bool inputLost =
        services.sampling.isSamplingInputActive && !services.sampling.isSamplingInputActive();
    const bool recording = services.sampling.isLiveRecording && services.sampling.isLiveRecording();
    switch (mPages.sampling.meterTick(inputLost, recording))
    {
        case ovra::frontpanel::SamplingTick::idle:
            return;
        case ovra::frontpanel::SamplingTick::leave:
            // The mode change is posted, so it runs after this timer callback has returned. By
            // then the panel may be gone or the mode changed, so both are tested again.
            juce::MessageManager::callAsync(
                [self]
                {
                    if (auto* panel = self.get(); panel != nullptr && panel->faderMode() == FaderMode::samplingMode)
                        panel->mModels.performance->setFaderMode(FaderMode::neutralMode);
                });
            return;
        case ovra::frontpanel::SamplingTick::commitTake:
            juce::MessageManager::callAsync(
                [self]
                {
                    auto* panel = self.get();
                    // The record key may have committed the take between the tick and this call,
                    // so the take is looked for again before anything is committed.
                    if (panel == nullptr || panel->faderMode() != FaderMode::samplingMode ||
                        !panel->services.sampling.hasLiveTake || !panel->services.sampling.hasLiveTake())
                        return;
                    panel->mPages.sampling.forgetRecording();
                    if (panel->services.sampling.commitLiveTake && panel->services.sampling.commitLiveTake())
                        return panel->finishLiveSampling();
                    panel->refreshSamplingPage();
                });
            return;
        case ovra::frontpanel::SamplingTick::redraw:
            // A transient message is left standing; the page comes back with a later redraw tick.
            if (!isTransientShowing())
                refreshSamplingPage();
            return;
    }
}
} // namespace ovra::ui
