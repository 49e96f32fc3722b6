#pragma once

#include "frontpanel/LcdCell.h"
#include "frontpanel/PageRows.h"

#include <juce_core/juce_core.h>

#include <optional>

// The sampling pages of the programming panel without a window: which page shows, the input
// level step, the threshold and the sample length with the values they had when their page
// opened, the file taken in through the sampling path and its speed, and what each key, digit
// and fader does there. The panel reads the audio side (level, recording, armed, monitoring),
// draws the rows these answer and performs the steps. Message thread only.
namespace ovra::frontpanel
{
// The settings as the engine takes them: the input gain of a level step (0..4, +5 dB each), the
// threshold's gain (0..1 over -60..0 dBFS) and the longest take in seconds for the length fader
// (0 is free, else 0.1..60 s).
float inputGainOfStep(int step);
float thresholdGain(float threshold);
float maxLengthSeconds(float length);
// The lit cells of the 20-cell input meter for a peak level: 3 dB each from -60 dBFS.
int inputMeterCells(float level);
// The column of the threshold's marker over the meter.
int thresholdMarkerColumn(float threshold);

enum class SamplingPage
{
    // Which pad the sound goes to, and whether it overwrites one.
    selectPad = 0,
    // The meter with arm, monitor, record and the input (or the file).
    record = 1,
    inputLevel = 2,
    threshold = 3,
    sampleLength = 4,
    // The speed a chosen file is played at into the pad.
    speed = 5,
};

enum class SamplingSource
{
    input,
    file,
};

// What a key, digit or fader asks the panel to do on the sampling pages.
enum class SamplingAction
{
    none,
    // The model's state changed: the page is drawn again.
    redraw,
    // The setting changed (or went back to its value on opening): the engine takes it and the
    // page is drawn again.
    sendInputGain,
    sendThreshold,
    sendSampleLength,
    // The file chooser opens (or the page of the pad's return, see pickFile).
    chooseFile,
    toggleRecording,
    // The next or previous input device (value is the direction).
    cycleInput,
    // The chosen file is played into the pad at the chosen speed (see startFileRun).
    startFileRun,
    toggleArm,
    toggleMonitor,
    // The sampling pages close (the fader mode goes back to the home page).
    leave,
    // Another item of the sample menu (value is its number), when the menu holds it.
    openMenuItem,
};

struct SamplingStep
{
    SamplingAction action = SamplingAction::none;
    int value = 0;

    bool operator==(const SamplingStep&) const = default;
};

// What the sample menu's item does: whether the sampling pages close first, and which page it
// opens, fresh (the settings' pages start from the record page's state) or over the open pages.
struct SamplingVerb
{
    bool leaveFirst = false;
    bool opens = false;
    SamplingPage page = SamplingPage::selectPad;
    bool fresh = false;
    SamplingSource source = SamplingSource::input;
};
SamplingVerb samplingVerb(int item, bool sampling, SamplingSource current) noexcept;

// The audio side as the page shows it.
struct SamplingReadings
{
    juce::String padLabel = "A1";
    // The pad the sound goes to holds a sample or an instrument (read on the pad page only).
    bool padTaken = false;
    bool monitoring = false;
    bool recording = false;
    bool armed = false;
};

// The rows of a sampling page, the row the input meter fills (-1 none) and the threshold's
// marker written over the meter.
struct SamplingScreen
{
    PageRows rows;
    int meterRow = -1;
    std::optional<LcdCell> marker;
};

// What the meter's tick does.
enum class SamplingTick
{
    // Nothing to draw (the pad and speed pages).
    idle,
    // The input device went away: the sampling pages close.
    leave,
    // A recording ended by itself (its length was reached): its take is committed.
    commitTake,
    redraw,
};

// A file run the panel starts: the file, the speed factor and the run's token (a result with an
// older token is dropped).
struct SamplingFileRun
{
    juce::File file;
    double speed = 1.0;
    int token = 0;
};

// What the end of a file run does.
enum class SamplingFileEnd
{
    // The pages moved on or closed since: nothing.
    ignored,
    redraw,
    // The run failed: the pad page shows, and its error (or "Decode failed") on row 1.
    failed,
};

class SamplingPagesModel
{
public:
    // Opens a page from the sample menu (the panel has opened the input or the file path).
    void open(SamplingPage page, bool fresh, SamplingSource source) noexcept;
    // The sampling pages close: true when the sampling they started is stopped (the input is
    // open, or a file plays through the sampler). The source is the input again.
    bool leave(bool inputActive) noexcept;
    // Another pad was chosen while the pages are open: the pad page shows again and the page
    // left is the one after it (record after speed). True when a running take is dropped.
    bool choosePadAgain(bool recording) noexcept;

    SamplingStep navKey(int key) noexcept;
    SamplingStep tempoKey() noexcept;
    SamplingStep digit(int digit) noexcept;
    SamplingStep fader(int fader, int value) noexcept;
    SamplingStep moveThreshold(int value) noexcept;
    SamplingStep moveSampleLength(int value) noexcept;

    // Enter or 9 on the pad page: true when the file chooser opens; else (the input, or a
    // file run still busy) the page of the pad's return shows.
    bool pickFile(bool fileRunBusy) noexcept;
    // A file came back from the chooser: true when the speed page takes it (still sampling
    // from a file on the pad page).
    bool fileChosen(const juce::File& file, bool sampling);
    // The run the panel starts, none while one runs or without the file.
    std::optional<SamplingFileRun> startFileRun();
    SamplingFileEnd fileRunDone(bool ok, bool sampling) noexcept;
    // The file's speed page is given up: the pad page shows (not while the file loads).
    SamplingStep cancelFile() noexcept;

    SamplingTick meterTick(bool inputLost, bool recording) noexcept;
    // A take is being committed or the recording start is given up: the tick waits for a new one.
    void forgetRecording() noexcept { mWasRecording = false; }
    void setInputName(const juce::String& name) { mInputName = name; }

    SamplingScreen screen(const SamplingReadings& readings) const;
    bool takesNumpad() const noexcept { return mPage != SamplingPage::inputLevel; }

    SamplingPage page() const noexcept { return mPage; }
    SamplingSource source() const noexcept { return mSource; }
    int fileToken() const noexcept { return mFileToken; }
    float inputGain() const { return inputGainOfStep(mGainIndex); }
    float thresholdGainNow() const { return thresholdGain(mThreshold); }
    float maxSeconds() const { return maxLengthSeconds(mSampleLength); }

private:
    void showPage(SamplingPage page) noexcept;
    SamplingStep revertInputGain() noexcept;
    SamplingStep revertThreshold() noexcept;
    SamplingStep revertSampleLength() noexcept;

    SamplingPage mPage = SamplingPage::selectPad;
    SamplingSource mSource = SamplingSource::input;
    SamplingPage mReturnPage = SamplingPage::record;
    int mGainIndex = 0;
    int mGainIndexOnOpen = 0;
    float mThreshold = 0.0f;
    float mThresholdOnOpen = 0.0f;
    bool mThresholdFaderMoved = false;
    float mSampleLength = 0.0f;
    float mSampleLengthOnOpen = 0.0f;
    int mFileToken = 0;
    bool mFileLoading = false;
    juce::File mSampleFile;
    juce::String mSampleFileName;
    int mSpeedIndex = 2;
    bool mWasRecording = false;
    juce::String mInputName;
};
} // namespace ovra::frontpanel
