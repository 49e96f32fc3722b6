/*
 * Runs the panel's sampling pages by moving data between the page model in mPages.sampling, the
 * sampling services and the LCD. A key or knob step reaches run, which sends the changed value or
 * starts the action and redraws from the model. open readies the source and switches the
 * performance manager to sampling mode; enterMode and leaveMode start and end the meter timer that
 * belongs to that mode. While it runs, meterTick refreshes the page and notices a lost input or a
 * take to commit. Chooser, file run and posted callbacks arrive later, so they check that this
 * object, and where it matters the mode or run, still stands.
 */
#include "ui/frontpanel/SamplingPageFamily.h"

#include "model/BankMultiMode.h"
#include "model/IPadManager.h"
#include "model/PadNumbering.h"
#include "performance/PerformanceModeManager.h"
#include "ui/frontpanel/PanelLcd.h"
#include "ui/frontpanel/PanelPadActions.h"
#include "ui/kit/LCDDisplayComponent.h"

#include "frontpanel/LcdPageModel.h"
#include "frontpanel/LcdTexts.h"
#include "frontpanel/PerformanceModeState.h"

#include <juce_events/juce_events.h>

namespace ovra::ui
{
namespace
{
constexpr juce::juce_wchar meterBlock = 0x2588;
constexpr int meterIntervalMs = 33;
using SamplingFaderMode = frontpanel::PerformanceModeState::Mode;
} // namespace

using frontpanel::SamplingAction;
using frontpanel::SamplingPage;
using frontpanel::SamplingSource;

// Keeps ticking until it is destroyed, unlike the LCD's message timer. The tick is called without
// a test, so it must be given a callable function.
class SamplingPageFamily::MeterTimer : public juce::Timer
{
public:
    explicit MeterTimer(std::function<void()> tick)
        : mTick(std::move(tick))
    {
    }
    void timerCallback() override { mTick(); }

private:
    std::function<void()> mTick;
};

SamplingPageFamily::SamplingPageFamily(frontpanel::LcdPageModel& pages, PanelLcd& lcd,
                                       const PanelModels& models, const ServiceLink<PanelSamplingServices>& services,
                                       const PanelPadActions& pads, Panel panel)
    : mPages(pages)
    , mLcd(lcd)
    , mModels(models)
    , mServices(services)
    , mPads(pads)
    , mPanel(std::move(panel))
{
}

SamplingPageFamily::~SamplingPageFamily() = default;

// Without a performance manager this gives 0, and the callers compare it with samplingMode to
// learn whether the pages still have the panel.
int SamplingPageFamily::faderMode() const
{
    return mModels.performance != nullptr ? mModels.performance->getMode() : 0;
}

void SamplingPageFamily::leaveSamplingMode()
{
    if (mModels.performance != nullptr)
        mModels.performance->setFaderMode(SamplingFaderMode::neutralMode);
}

// The empty first line leaves row 0 blank, so the text stands centred on row 1.
void SamplingPageFamily::showRowOneMessage(const juce::String& text, int durationMs)
{
    juce::StringArray lines;
    lines.add({});
    lines.add(text);
    mLcd.showLines(lines, durationMs);
}

int SamplingPageFamily::meterCells() const
{
    return frontpanel::inputMeterCells(mServices->getInputLevel());
}

void SamplingPageFamily::drawInputMeter(int row)
{
    auto& lcd = mLcd.display();
    const int bars = meterCells();
    // The whole row of 20 cells is covered, so a falling level also erases: with 5 bars, columns 0
    // to 4 hold blocks and 5 to 19 blanks. Cells that already hold the right character are not
    // written again.
    for (int column = 0; column < 20; ++column)
    {
        const juce::juce_wchar c = column < bars ? meterBlock : juce::juce_wchar(' ');
        if (lcd.cellAt(column, row) != c)
            lcd.setCell(column, row, c);
    }
}

// The pad whose sound is at stake: the selected one, or the source pad of its bank while a multi
// mode is active. Without a pad manager it is 0, which is also a real pad number, so draw tests
// the manager separately.
int SamplingPageFamily::targetPad() const
{
    if (mModels.padManager == nullptr)
        return 0;
    const int pad = mModels.padManager->getSelectedPad();
    if (const auto* multi = mModels.padManager->bankMultiMode(ovra::bankOfPad(pad));
        multi != nullptr && multi->getActiveMode() != 0)
        return ovra::padNumber(ovra::bankOfPad(pad), multi->getSourcePad());
    return pad;
}

void SamplingPageFamily::open(SamplingPage page, bool fresh, SamplingSource source)
{
    if (mModels.performance == nullptr)
        return;
    // The source is readied before the model or the mode changes, so a refusal here leaves both as
    // they were.
    if (source != SamplingSource::input)
    {
        if (!mServices->prepareFileSampling())
            return;
    }
    else
    {
        // The answer is a code: 0 goes on, a negative one gives up silently, 1 shows "Standalone
        // only" and other positive ones "No input device".
        const int opened = mServices->openSamplingInput();
        if (opened < 0)
            return;
        if (opened != 0)
            return showRowOneMessage(opened == 1 ? "Standalone only" : "No input device", 1200);
    }
    auto& sampling = mPages.sampling;
    // The model opens first because the gain, threshold and length sent next are read back from
    // it; sent earlier, they would be the values from before this opening.
    sampling.open(page, fresh, source);
    mServices->setInputGain(sampling.inputGain());
    mServices->setSamplingThreshold(sampling.thresholdGainNow());
    mServices->setMaxSampleLength(sampling.maxSeconds());
    if (source == SamplingSource::input)
        sampling.setInputName(mServices->getInputDeviceName());
    if (mModels.padManager != nullptr)
        mServices->setSamplingTargetPad(mModels.padManager->getSelectedPad());
    // Moving between pages while sampling mode already stands sets no mode again.
    if (mModels.performance->getMode() != SamplingFaderMode::samplingMode)
        mModels.performance->setFaderMode(SamplingFaderMode::samplingMode);
    draw();
}

void SamplingPageFamily::draw()
{
    const auto& sampling = mPages.sampling;
    frontpanel::SamplingReadings readings;
    if (mModels.padManager != nullptr)
        readings.padLabel = frontpanel::padLabel(mModels.padManager->getSelectedPad());
    if (sampling.page() == SamplingPage::selectPad)
    {
        // Whether the pad is taken is asked of the target pad, since padHostsInstrument does not
        // look up a multi bank's source pad itself. Either a sample or an instrument makes it
        // taken.
        const int target = targetPad();
        readings.padTaken = mModels.padManager != nullptr &&
                            (PanelPadActions::sampleIdText(mModels.padManager, target).isNotEmpty() ||
                             mPads.padHostsInstrument(target));
    }
    else if (sampling.page() == SamplingPage::record)
    {
        readings.monitoring = mServices->isInputMonitoring();
        readings.recording = mServices->isLiveRecording();
        // Recording wins over armed, so the page is never told both.
        readings.armed = !readings.recording && mServices->isSamplingArmed();
    }
    const auto screen = sampling.screen(readings);
    // The order matters: writeRows clears the display, so the meter and the marker must follow it,
    // and the marker comes last to stay on top. A negative meterRow means the page has no meter.
    mLcd.writeRows(screen.rows);
    if (screen.meterRow >= 0)
        drawInputMeter(screen.meterRow);
    if (screen.marker)
        mLcd.display().setCell(screen.marker->column, screen.marker->row, screen.marker->character);
}

// The model has already taken the new value when a step arrives, so the send actions read it from
// there. step.value is used just for the input's direction and the menu item.
void SamplingPageFamily::run(frontpanel::SamplingStep step)
{
    switch (step.action)
    {
        case SamplingAction::none:
            return;
        case SamplingAction::redraw:
            return draw();
        case SamplingAction::sendInputGain:
            mServices->setInputGain(mPages.sampling.inputGain());
            return draw();
        case SamplingAction::sendThreshold:
            mServices->setSamplingThreshold(mPages.sampling.thresholdGainNow());
            return draw();
        case SamplingAction::sendSampleLength:
            mServices->setMaxSampleLength(mPages.sampling.maxSeconds());
            return draw();
        case SamplingAction::chooseFile:
            return launchFilePicker();
        case SamplingAction::toggleRecording:
            return toggleRecording();
        case SamplingAction::cycleInput:
            return cycleInput(step.value);
        case SamplingAction::startFileRun:
            return startFileRun();
        case SamplingAction::toggleArm:
            return toggleArm();
        case SamplingAction::toggleMonitor:
            return toggleMonitor();
        case SamplingAction::leave:
            return leaveSamplingMode();
        case SamplingAction::openMenuItem:
            return mPanel.openSampleMenuItem(step.value);
    }
}

//==============================================================================
void SamplingPageFamily::launchFilePicker()
{
    // The target is sent again because another pad may have been selected since the page opened.
    if (mModels.padManager != nullptr)
        mServices->setSamplingTargetPad(mModels.padManager->getSelectedPad());
    // The model decides with the sampler's busy state whether a file may be picked; if not, the
    // page is redrawn and no chooser opens.
    if (!mPages.sampling.pickFile(mServices->isFileSamplingBusy()))
        return draw();
    const auto label = mModels.padManager != nullptr
                           ? frontpanel::padLabel(mModels.padManager->getSelectedPad())
                           : juce::String("A1");
    juce::WeakReference<SamplingPageFamily> self(this);
    mPads.chooseAudioFile("Sample from file to pad " + label,
                          [self](const juce::File& file)
                          {
                              if (auto* sampling = self.get())
                                  sampling->fileChosen(file);
                          });
}

void SamplingPageFamily::fileChosen(const juce::File& file)
{
    // The chooser may return after the user has left sampling mode, so the model is told whether
    // the mode still stands and answers whether to draw.
    if (mPages.sampling.fileChosen(file, faderMode() == SamplingFaderMode::samplingMode))
        draw();
}

void SamplingPageFamily::startFileRun()
{
    // Tested before the model is asked, so it does not begin a run that no owner would carry out.
    if (!mServices.isAttached())
        return;
    const auto run = mPages.sampling.startFileRun();
    if (!run)
        return;
    juce::WeakReference<SamplingPageFamily> self(this);
    mServices->startFileSampling(run->file, run->speed,
                                [self, token = run->token](bool ok, juce::String error)
                                {
                                    auto* sampling = self.get();
                                    // The token ties the answer to its run. If a run started with
                                    // token 3 reports when the model's token is 4, the answer is
                                    // stale and is dropped, so it cannot end a newer run.
                                    if (sampling == nullptr || token != sampling->mPages.sampling.fileToken())
                                        return;
                                    sampling->fileRunDone(ok, error);
                                });
    draw();
}

void SamplingPageFamily::fileRunDone(bool ok, const juce::String& error)
{
    // The model weighs the result against the present mode; an ignored end draws nothing. A
    // failure without a reason is shown as "Decode failed".
    switch (mPages.sampling.fileRunDone(ok, faderMode() == SamplingFaderMode::samplingMode))
    {
        case frontpanel::SamplingFileEnd::ignored:
            return;
        case frontpanel::SamplingFileEnd::redraw:
            return draw();
        case frontpanel::SamplingFileEnd::failed:
            return showRowOneMessage(error.isNotEmpty() ? error : juce::String("Decode failed"), 1400);
    }
}

void SamplingPageFamily::toggleRecording()
{
    if (!mServices.isAttached())
        return;
    // A second press commits, and so does a press when recording has stopped but its take still
    // waits. A commit that answers false keeps the page open and redraws it.
    if (mServices->isLiveRecording() || mServices->hasLiveTake())
    {
        mPages.sampling.forgetRecording();
        if (mServices->commitLiveTake())
            return finishTake();
        return draw();
    }
    mServices->startLiveRecording();
    draw();
}

void SamplingPageFamily::toggleArm()
{
    // Arming cannot change during a recording; the press is then ignored.
    if (!mServices.isAttached() || mServices->isLiveRecording())
        return;
    mServices->setSamplingArmed(!mServices->isSamplingArmed());
    draw();
}

void SamplingPageFamily::toggleMonitor()
{
    if (!mServices.isAttached())
        return;
    mServices->setInputMonitoring(!mServices->isInputMonitoring());
    draw();
}

void SamplingPageFamily::cycleInput(int direction)
{
    // With no device to change to, the mode is left before the message is written, so the message
    // overwrites whatever leaving it drew.
    if (!mServices->cycleInputDevice(direction))
    {
        leaveSamplingMode();
        return showRowOneMessage("No input device", 1200);
    }
    mPages.sampling.setInputName(mServices->getInputDeviceName());
    draw();
}

// Both commits end here, the key's in toggleRecording and the meter's in meterTick. The message
// comes last so that it replaces anything drawn while the mode ends and the menu closes.
void SamplingPageFamily::finishTake()
{
    if (mModels.padManager != nullptr)
        mPanel.lightTakenPad(mModels.padManager->getSelectedPad());
    leaveSamplingMode();
    mPanel.closeMenu();
    showRowOneMessage("Sample is good", 1000);
}

//==============================================================================
void SamplingPageFamily::enterMode()
{
    mServices->enterSamplingMode();
    juce::WeakReference<SamplingPageFamily> self(this);
    // Entering again replaces the old timer, so two never tick side by side.
    mMeterTimer = std::make_unique<MeterTimer>(
        [self]
        {
            if (auto* sampling = self.get())
                sampling->meterTick();
        });
    mMeterTimer->startTimer(meterIntervalMs);
}

void SamplingPageFamily::leaveMode()
{
    mMeterTimer.reset();
    // Leaving the sampling pages ends the sampling they started: from the input, or a file
    // playing through the sampler.
    const bool inputActive = mServices->isSamplingInputActive();
    // The model is given the input's state and decides whether there is sampling to stop;
    // otherwise the services are left alone.
    if (mPages.sampling.leave(inputActive))
        mServices->stopLiveSampling();
}

void SamplingPageFamily::meterTick()
{
    if (faderMode() != SamplingFaderMode::samplingMode)
        return;
    juce::WeakReference<SamplingPageFamily> self(this);
    // Without an owner the input counts as present, so a panel on its own is not put out of
    // sampling mode by this test.
    const bool inputLost = mServices.isAttached() && !mServices->isSamplingInputActive();
    const bool recording = mServices->isLiveRecording();
    switch (mPages.sampling.meterTick(inputLost, recording))
    {
        case frontpanel::SamplingTick::idle:
            return;
        case frontpanel::SamplingTick::leave:
            // Posted instead of done here, because leaveMode destroys mMeterTimer and this code is
            // running inside that timer's callback. The mode is tested again when the call
            // arrives, as it may have changed in between.
            juce::MessageManager::callAsync(
                [self]
                {
                    if (auto* sampling = self.get();
                        sampling != nullptr && sampling->faderMode() == SamplingFaderMode::samplingMode)
                        sampling->leaveSamplingMode();
                });
            return;
        case frontpanel::SamplingTick::commitTake:
            juce::MessageManager::callAsync(
                [self]
                {
                    auto* sampling = self.get();
                    // By the time this runs the record key may have committed the take or the mode
                    // may have ended; in both cases there is nothing left to commit.
                    if (sampling == nullptr || sampling->faderMode() != SamplingFaderMode::samplingMode ||
                        !sampling->mServices->hasLiveTake())
                        return;
                    sampling->mPages.sampling.forgetRecording();
                    if (sampling->mServices->commitLiveTake())
                        return sampling->finishTake();
                    sampling->draw();
                });
            return;
        case frontpanel::SamplingTick::redraw:
            // A message keeps the display for its time; the page returns with a tick after it has
            // ended.
            if (!mLcd.isTransientShowing())
                draw();
            return;
    }
}
} // namespace ovra::ui
