/*
 * Runs the sampling pages as a state machine: keys, digits and faders change the page or a setting
 * and answer a step that the caller carries out. Settings take effect while they are being moved,
 * and the value saved when their page opened is what a cancel restores. A file passes through
 * pickFile, fileChosen, startFileRun and fileRunDone in that order, with a token that tells one
 * run from the next. The meter tick compares the recording state with that of the tick before to
 * notice a take that has ended. The screen is built from this state and the caller's readings, and
 * changes nothing.
 */
#include "frontpanel/SamplingPagesModel.h"

#include "frontpanel/LcdPageModel.h"
#include "frontpanel/LcdTexts.h"

#include <cmath>

namespace ovra::frontpanel
{
namespace
{
struct SpeedRow
{
    const char* label;
    double factor;
};
// The factors are relative to the 33rpm row at index 2, which plays a file unchanged. The
// percentages apply to the row's own speed: 45rpm +8% is 1.35 * 1.08 = 1.458. lastSpeed must
// follow the size of this table, since it bounds both the lookup and the arrows.
constexpr SpeedRow speedRows[7] = {{"33rpm -16%", 0.84}, {"33rpm -8%", 0.92},  {"33rpm", 1.0},
                                   {"45rpm", 1.35},      {"45rpm +8%", 1.458}, {"45rpm +16%", 1.566},
                                   {"78rpm", 2.34}};
constexpr int lastSpeed = 6;
constexpr int lastGainStep = 4;

const SpeedRow& speedRow(int index)
{
    return speedRows[juce::jlimit(0, lastSpeed, index)];
}

// Maps a fader's 0..127 to 0..1, so both ends are reached exactly; values outside the range are
// clamped.
float faderFraction(int value)
{
    return juce::jlimit(0.0f, 1.0f, static_cast<float>(value) / 127.0f);
}
} // namespace

// Decibels to a linear factor: step 0 gives 1.0, step 1 (+5 dB) about 1.78 and step 4 (+20 dB)
// 10.0. Steps outside 0..4 are clamped.
float inputGainOfStep(int step)
{
    return std::pow(10.0f, static_cast<float>(juce::jlimit(0, lastGainStep, step) * 5) / 20.0f);
}

// Linear in decibels, not in amplitude: 0 gives -60 dB (0.001), 0.5 gives -30 dB (about 0.032) and
// 1 gives full scale (1.0).
float thresholdGain(float threshold)
{
    return std::pow(10.0f, (juce::jlimit(0.0f, 1.0f, threshold) * 60.0f - 60.0f) / 20.0f);
}

float maxLengthSeconds(float length)
{
    if (length <= 0.0f)
        return 0.0f;
    // An exponential curve from 0.1 s to 60 s gives short takes finer control. Half way, the
    // square root of 600 times 0.1 is 2.449, which is rounded to 2.4 s, the tenth that the page
    // displays.
    const double seconds = std::pow(600.0, juce::jmin(1.0, static_cast<double>(length))) * 0.1;
    return static_cast<float>(juce::jlimit(0.1, 60.0, std::round(seconds * 10.0) / 10.0));
}

int inputMeterCells(float level)
{
    // Here db counts upwards from -60 dBFS. Silence has no logarithm, so it takes -40, the same
    // value that the -100 dB floor gives, and lights no cell. A level of 0.1 is -20 dBFS, so 40/60
    // of 20 cells is 13.3 and 13 light up.
    const double db =
        level > 0.0f ? juce::jmax(20.0 * std::log10(static_cast<double>(level)), -100.0) + 60.0 : -40.0;
    // A hair of tolerance so that a level stored as a float still lights the cell it stands on.
    return static_cast<int>(std::floor(20.0 * juce::jlimit(0.0, 1.0, db / 60.0) + 1e-6));
}

int thresholdMarkerColumn(float threshold)
{
    // A threshold of 1.0 would land on column 20, one past the last cell, so the result is held to
    // 19.
    return juce::jlimit(0, 19, static_cast<int>(std::floor(20.0f * juce::jlimit(0.0f, 1.0f, threshold))));
}

SamplingVerb samplingVerb(int item, bool sampling, SamplingSource current) noexcept
{
    // When nothing is being sampled the current source is stale, so a settings page opened from
    // outside works on the input.
    const auto source = sampling ? current : SamplingSource::input;
    // Settings opened during file sampling lie over the open pages. With the input as source the
    // same items close the pages first, and so do items 1 and 2 with either source.
    const bool fileSetting = sampling && source == SamplingSource::file && item >= 3 && item <= 5;
    SamplingVerb verb;
    verb.leaveFirst = sampling && !fileSetting;
    verb.fresh = !sampling;
    verb.opens = item >= 1 && item <= 5;
    switch (item)
    {
        // Items 1 and 2 differ only in their source; both keep the default page, the pad choice.
        case 1:
            verb.source = SamplingSource::input;
            break;
        case 2:
            verb.source = SamplingSource::file;
            break;
        case 3:
            verb.page = SamplingPage::inputLevel;
            verb.source = source;
            break;
        case 4:
            verb.page = SamplingPage::threshold;
            verb.source = source;
            break;
        case 5:
            verb.page = SamplingPage::sampleLength;
            verb.source = source;
            break;
        // Any other item opens nothing, yet leaveFirst is still set while sampling, so the caller
        // has to look at both flags.
        default:
            break;
    }
    return verb;
}

//==============================================================================
void SamplingPagesModel::open(SamplingPage page, bool fresh, SamplingSource source) noexcept
{
    mSource = source;
    // A fresh start puts the gain back to step 0 but keeps the threshold and the sample length,
    // which last from one sampling session to the next.
    if (fresh)
    {
        mPage = SamplingPage::record;
        mGainIndex = 0;
        mGainIndexOnOpen = 0;
        mThresholdOnOpen = mThreshold;
        mThresholdFaderMoved = false;
        mSampleLengthOnOpen = mSampleLength;
        // Moving the token on makes a run still in progress from an earlier session recognisable
        // as old when its result arrives.
        ++mFileToken;
        mFileLoading = false;
        mSampleFile = juce::File();
    }
    // Without this the next tick could take a recording from before the opening for one that has
    // just ended.
    mWasRecording = false;
    switch (page)
    {
        case SamplingPage::sampleLength:
            mPage = SamplingPage::sampleLength;
            // The value to go back to is taken on entry, even when the page opens over others
            // without a fresh start.
            mSampleLengthOnOpen = mSampleLength;
            break;
        case SamplingPage::threshold:
            mPage = SamplingPage::threshold;
            mThresholdOnOpen = mThreshold;
            mThresholdFaderMoved = false;
            break;
        case SamplingPage::inputLevel:
            mPage = SamplingPage::inputLevel;
            mGainIndexOnOpen = mGainIndex;
            break;
        // The record and speed pages also end up here: a pad has to be chosen before either of
        // them shows.
        default:
            mPage = SamplingPage::selectPad;
            mReturnPage = SamplingPage::record;
            break;
    }
}

bool SamplingPagesModel::leave(bool inputActive) noexcept
{
    // Worked out before the source is reset below, since a file source must answer true even with
    // the input closed.
    const bool stop = inputActive || mSource == SamplingSource::file;
    mSource = SamplingSource::input;
    return stop;
}

bool SamplingPagesModel::choosePadAgain(bool recording) noexcept
{
    // Relies on the enum order: record to sampleLength are the pages on which a take can be
    // running.
    const bool drop = mPage >= SamplingPage::record && mPage <= SamplingPage::sampleLength && recording;
    // Must be read before mPage changes. A pad chosen on the threshold page leads back to the
    // threshold page, while the speed and pad pages lead on to record.
    mReturnPage =
        mPage == SamplingPage::speed || mPage == SamplingPage::selectPad ? SamplingPage::record : mPage;
    mPage = SamplingPage::selectPad;
    return drop;
}

void SamplingPagesModel::showPage(SamplingPage page) noexcept
{
    mPage = page;
}

//==============================================================================
SamplingStep SamplingPagesModel::navKey(int key) noexcept
{
    // Any key but left counts as a step forward, Enter included, so the cases below deal with
    // Enter before they use the step.
    const int step = key == leftKey ? -1 : 1;
    const bool enter = key == enterKey;
    switch (mPage)
    {
        case SamplingPage::selectPad:
            return enter ? SamplingStep{SamplingAction::chooseFile} : SamplingStep{};
        case SamplingPage::record:
            if (enter)
                return {SamplingAction::toggleRecording};
            // A file source has no input device to change, so the arrows do nothing.
            return mSource == SamplingSource::file ? SamplingStep{}
                                                   : SamplingStep{SamplingAction::cycleInput, step};
        case SamplingPage::inputLevel:
            if (enter)
            {
                showPage(SamplingPage::record);
                return {SamplingAction::redraw};
            }
            // At either end of the range the clamped step equals the current one, so no gain is
            // sent.
            if (const int next = juce::jlimit(0, lastGainStep, mGainIndex + step); next != mGainIndex)
            {
                mGainIndex = next;
                return {SamplingAction::sendInputGain};
            }
            return {SamplingAction::redraw};
        case SamplingPage::threshold:
        case SamplingPage::sampleLength:
            // Only the fader changes these values and it has already sent them, so Enter just
            // keeps them and returns to the record page.
            if (!enter)
                return {};
            showPage(SamplingPage::record);
            return {SamplingAction::redraw};
        case SamplingPage::speed:
            if (enter)
                return {SamplingAction::startFileRun};
            // The speed is fixed once the file is loading, because the run was started with the
            // factor chosen then.
            if (!mFileLoading)
                if (const int next = juce::jlimit(0, lastSpeed, mSpeedIndex + step); next != mSpeedIndex)
                {
                    mSpeedIndex = next;
                    return {SamplingAction::redraw};
                }
            return {};
    }
    return {};
}

// Tempo undoes the change on a settings page, gives up the file on the speed page, and closes
// sampling from the pad and record pages.
SamplingStep SamplingPagesModel::tempoKey() noexcept
{
    switch (mPage)
    {
        case SamplingPage::inputLevel:
            return revertInputGain();
        case SamplingPage::threshold:
            return revertThreshold();
        case SamplingPage::sampleLength:
            return revertSampleLength();
        case SamplingPage::speed:
            return cancelFile();
        default:
            return {SamplingAction::leave};
    }
}

// A page's own digits come first, with 7 as no and 9 as yes on the pages that ask. What is left
// over is treated as a sample menu number.
SamplingStep SamplingPagesModel::digit(int digit) noexcept
{
    switch (mPage)
    {
        case SamplingPage::selectPad:
            if (digit == 7)
                return {SamplingAction::leave};
            if (digit == 9)
                return {SamplingAction::chooseFile};
            break;
        case SamplingPage::record:
            if (digit == 7)
                return {SamplingAction::toggleArm};
            if (digit == 8)
                return {SamplingAction::toggleMonitor};
            if (digit == 9)
                return {SamplingAction::toggleRecording};
            break;
        case SamplingPage::threshold:
            if (digit == 7)
                return revertThreshold();
            if (digit == 9)
            {
                showPage(SamplingPage::record);
                return {SamplingAction::redraw};
            }
            break;
        case SamplingPage::sampleLength:
            if (digit == 7)
                return revertSampleLength();
            if (digit == 9)
            {
                showPage(SamplingPage::record);
                return {SamplingAction::redraw};
            }
            break;
        case SamplingPage::speed:
            if (digit == 7)
                return cancelFile();
            if (digit == 9)
                return {SamplingAction::startFileRun};
            break;
        default:
            break;
    }
    // The sample menu's item of each page (the pad page is item 1's, speed item 2's).
    constexpr int ownItem[6] = {1, 1, 3, 4, 5, 2};
    // The table is indexed by the page's enum value, so a new page needs an entry here. Digit 4 on
    // the threshold page (value 3, item 4) does nothing, while on the sample length page it asks
    // for item 4.
    if (digit == ownItem[static_cast<int>(mPage)])
        return {};
    return {SamplingAction::openMenuItem, digit};
}

SamplingStep SamplingPagesModel::fader(int fader, int value) noexcept
{
    // Only the first fader acts, and only on the two pages that have a continuous value.
    if (fader == 0 && mPage == SamplingPage::threshold)
        return moveThreshold(value);
    if (fader == 0 && mPage == SamplingPage::sampleLength)
        return moveSampleLength(value);
    return {};
}

SamplingStep SamplingPagesModel::moveThreshold(int value) noexcept
{
    const float x = faderFraction(value);
    // Equal fader positions give identical floats, so the exact comparison is enough to keep a
    // repeated position from being sent again.
    if (x == mThreshold)
        return {};
    mThreshold = x;
    // Drops the fader hint from the page, even if the fader later returns to where it began.
    mThresholdFaderMoved = true;
    return {SamplingAction::sendThreshold};
}

SamplingStep SamplingPagesModel::moveSampleLength(int value) noexcept
{
    const float x = faderFraction(value);
    if (x == mSampleLength)
        return {};
    mSampleLength = x;
    return {SamplingAction::sendSampleLength};
}

SamplingStep SamplingPagesModel::revertInputGain() noexcept
{
    // The steps were sent to the engine as they were made, so going back has to send the old gain
    // as well.
    mGainIndex = mGainIndexOnOpen;
    showPage(SamplingPage::record);
    return {SamplingAction::sendInputGain};
}

SamplingStep SamplingPagesModel::revertThreshold() noexcept
{
    mThreshold = mThresholdOnOpen;
    showPage(SamplingPage::record);
    return {SamplingAction::sendThreshold};
}

SamplingStep SamplingPagesModel::revertSampleLength() noexcept
{
    mSampleLength = mSampleLengthOnOpen;
    showPage(SamplingPage::record);
    return {SamplingAction::sendSampleLength};
}

//==============================================================================
bool SamplingPagesModel::pickFile(bool fileRunBusy) noexcept
{
    // There is no file to pick for the input, and a busy run already has its file, so the new pad
    // is simply accepted.
    if (mSource == SamplingSource::input || fileRunBusy)
    {
        showPage(mReturnPage);
        return false;
    }
    return true;
}

bool SamplingPagesModel::fileChosen(const juce::File& file, bool sampling)
{
    // The pages may have closed, changed source or moved on while the chooser was open, so all of
    // this is checked when the file arrives.
    if (!file.existsAsFile() || !sampling || mSource != SamplingSource::file ||
        mPage != SamplingPage::selectPad)
        return false;
    mSampleFile = file;
    // The name is stored apart from the file because the record page still shows it after
    // fileRunDone has cleared the file.
    mSampleFileName = file.getFileName();
    mSpeedIndex = 2;
    showPage(SamplingPage::speed);
    return true;
}

std::optional<SamplingFileRun> SamplingPagesModel::startFileRun()
{
    // The file is checked again because it can disappear between being chosen and being confirmed.
    if (mFileLoading || !mSampleFile.existsAsFile())
        return std::nullopt;
    mSampleFileName = mSampleFile.getFileName();
    mFileLoading = true;
    // The token is raised before it is handed out, so the run's token equals fileToken() until
    // another run or a fresh opening.
    return SamplingFileRun{mSampleFile, speedRow(mSpeedIndex).factor, ++mFileToken};
}

// Takes no token itself: comparing the run's token with fileToken() is up to the caller, and has
// to come before this call, which clears the loading state unconditionally.
SamplingFileEnd SamplingPagesModel::fileRunDone(bool ok, bool sampling) noexcept
{
    mFileLoading = false;
    mSampleFile = juce::File();
    if (!sampling || mSource != SamplingSource::file)
        return SamplingFileEnd::ignored;
    if (ok)
    {
        // If another pad was chosen while the file loaded, the pad page gives way to its return
        // page. A settings page opened in the meantime stays.
        if (mPage == SamplingPage::speed)
            mPage = SamplingPage::record;
        else if (mPage == SamplingPage::selectPad)
            mPage = mReturnPage;
        return SamplingFileEnd::redraw;
    }
    // After a failure the user is back at the pad choice and can pick a file again.
    mPage = SamplingPage::selectPad;
    mReturnPage = SamplingPage::record;
    return SamplingFileEnd::failed;
}

SamplingStep SamplingPagesModel::cancelFile() noexcept
{
    // A load in progress cannot be given up from here, so the key has no effect until fileRunDone.
    if (mFileLoading)
        return {};
    mSampleFile = juce::File();
    mReturnPage = SamplingPage::record;
    showPage(SamplingPage::selectPad);
    return {SamplingAction::redraw};
}

SamplingTick SamplingPagesModel::meterTick(bool inputLost, bool recording) noexcept
{
    // A lost input device ends sampling from the input; a file plays without one.
    if (mSource == SamplingSource::input && inputLost)
    {
        mWasRecording = false;
        return SamplingTick::leave;
    }
    if (mPage == SamplingPage::selectPad || mPage == SamplingPage::speed)
    {
        // No take is followed on these pages; clearing the flag keeps an old one from being
        // committed once the record page returns.
        mWasRecording = false;
        return SamplingTick::idle;
    }
    // A take has ended when the last tick saw it recording and this one does not. Clearing the
    // flag first makes the commit happen once, and forgetRecording keeps a stop made elsewhere
    // from being taken for this.
    if (mPage == SamplingPage::record && mWasRecording && !recording)
    {
        mWasRecording = false;
        return SamplingTick::commitTake;
    }
    mWasRecording = recording;
    return SamplingTick::redraw;
}

//==============================================================================
SamplingScreen SamplingPagesModel::screen(const SamplingReadings& readings) const
{
    SamplingScreen screen;
    auto& rows = screen.rows;
    switch (mPage)
    {
        case SamplingPage::selectPad:
            rows[0] = {"Select Pad", true};
            rows[1] = {readings.padLabel, true};
            rows[3] = {readings.padTaken ? "Overwrite? (yes/no)" : "Confirm? (yes/no)", true};
            break;
        case SamplingPage::record:
            rows[0] = {readings.padLabel + "   Monitor: " + (readings.monitoring ? "ON " : "OFF") + "(8)",
                       false};
            screen.meterRow = 1;
            // Recording outranks armed, so the marker and the armed text disappear as soon as the
            // take runs.
            if (readings.recording)
                rows[2] = {"[ Enter = Stop ]", true};
            else if (readings.armed)
            {
                // The marker sits on row 1, the row the meter fills on this page; the two must
                // move together.
                screen.marker = LcdCell{thresholdMarkerColumn(mThreshold), 1, '|'};
                rows[2] = {"[ Armed  7=cancel ]", true};
            }
            else
                rows[2] = {"[Enter = Record]", true};
            // The names are cut so that the row fits 20 columns: 7 + 12 + 1 for a file and 8 + 11
            // + 1 for an input.
            rows[3] = {mSource == SamplingSource::file ? "<File: " + mSampleFileName.substring(0, 12) + ">"
                                                       : "<Input: " + mInputName.substring(0, 11) + ">",
                       true};
            break;
        case SamplingPage::inputLevel:
            rows[0] = {"Input Gain +" + twoDigits(mGainIndex * 5) + "db", true};
            rows[1] = {"Use < and >", true};
            screen.meterRow = 2;
            // The question appears only while the value differs from the one on opening, so
            // stepping back to it removes the question.
            if (mGainIndex != mGainIndexOnOpen)
                rows[3] = {"< Confirm? (y/n) >", true};
            break;
        case SamplingPage::threshold:
        {
            rows[0] = {"Set Threshold", true};
            const int column = thresholdMarkerColumn(mThreshold);
            auto text = juce::String::repeatedString(" ", column) + "|";
            // The marker and the hint take 14 characters, so the hint fits in 20 columns up to
            // column 6.
            if (!mThresholdFaderMoved && column <= 6)
                text += " Use Fader #1";
            rows[1] = {text.substring(0, 20), false};
            screen.meterRow = 2;
            if (mThreshold != mThresholdOnOpen)
                rows[3] = {"Confirm? (yes/no)", true};
            break;
        }
        case SamplingPage::sampleLength:
            rows[0] = {"Sample Length", true};
            // Zero means no limit, so it is shown as a word instead of 0.0sec.
            rows[1] = {mSampleLength <= 0.0f
                           ? juce::String("Length: Free")
                           : "Length: " + juce::String(maxLengthSeconds(mSampleLength), 1) + "sec",
                       true};
            rows[2] = {"Use Fader #1", true};
            if (mSampleLength != mSampleLengthOnOpen)
                rows[3] = {"Confirm? (yes/no)", true};
            break;
        case SamplingPage::speed:
            rows[0] = {"Set Speed", true};
            rows[1] = {juce::String("< ") + speedRow(mSpeedIndex).label + " >", true};
            rows[2] = {mSampleFileName.substring(0, 20), true};
            rows[3] = {mFileLoading ? "Loading..." : "Confirm? (yes/no)", true};
            break;
    }
    return screen;
}
} // namespace ovra::frontpanel
