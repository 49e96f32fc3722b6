#pragma once

#include "ui/frontpanel/PageFamilyParts.h"
#include "ui/frontpanel/ServiceLink.h"

#include <juce_core/juce_core.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <vector>

namespace ovra::ui
{
// What the home page, the sequence set-up pages and the machine mode read and set: the tempo,
// the machine mode, the transport and the song clock, and the notices of the active sequence.
// The owner answers every verb; its Unattached answers stand in while nobody is attached.
class PanelSequenceClock : public LinkedService
{
public:
    virtual ~PanelSequenceClock() = default;

    // Not a number when unknown (the panel keeps its own).
    virtual double getProjectTempo() = 0;
    virtual void setProjectTempo(double bpm) = 0;
    virtual bool isExternalClockActive() = 0;
    // The machine mode in force (0: none).
    virtual int getSp1200Mode() = 0;
    virtual void setSp1200Mode(int mode) = 0;
    virtual bool isTransportPlaying() = 0;
    virtual double getTransportPosition() = 0;
    virtual double getTransportTempo() = 0;
    // The song's tick while it plays (-1: no song plays), its steps' lengths in ticks, and its
    // elapsed and whole time in seconds (false: no song).
    virtual long long getSongTickPosition() = 0;
    virtual std::vector<long long> getSongStepLengths() = 0;
    virtual bool getSongTimes(long long tick, double& elapsed, double& total) = 0;
    virtual bool isSequencerRecording() = 0;
    virtual void onActiveSequenceChanged() = 0;
    virtual void onTimeSignatureChanged(int numerator, int denominator) = 0;

    // What the panel's link answers while no owner is attached.
    class Unattached;
};

// Nobody attached (a panel on its own): the panel keeps its own tempo (a reading that is not a
// number), no transport or song runs, nothing records and the notices go nowhere.
class PanelSequenceClock::Unattached final : public PanelSequenceClock
{
public:
    double getProjectTempo() override { return std::numeric_limits<double>::quiet_NaN(); }
    void setProjectTempo(double /*bpm*/) override {}
    bool isExternalClockActive() override { return false; }
    int getSp1200Mode() override { return 0; }
    void setSp1200Mode(int /*mode*/) override {}
    bool isTransportPlaying() override { return false; }
    double getTransportPosition() override { return 0.0; }
    double getTransportTempo() override { return std::numeric_limits<double>::quiet_NaN(); }
    long long getSongTickPosition() override { return -1; }
    std::vector<long long> getSongStepLengths() override { return {}; }
    bool getSongTimes(long long /*tick*/, double& /*elapsed*/, double& /*total*/) override { return false; }
    bool isSequencerRecording() override { return false; }
    void onActiveSequenceChanged() override {}
    void onTimeSignatureChanged(int /*numerator*/, int /*denominator*/) override {}
};

// What only the views around the panel do when its sequence pages change something.
struct PanelSequenceServices
{
    // The drum grid follows the quantize setting.
    std::function<void(int)> onQuantizeChanged;
    // Told the text of a whole-segment clear just before it is performed.
    std::function<void(juce::String)> onSegmentCleared;
    // Stops the face's live erase.
    std::function<void()> liveEraseStopCallback;
};

// The front panel's home page: the segment or song number and the tempo on row 0, the song clock
// on row 2 and the progress strip on row 3; two typed digits choose a segment or song, and the
// tempo entry over row 0 takes typed digits, arrow steps and taps. The typed numbers are the
// page model's; the position and the tempo are the screen mode's and the services'. Message
// thread only.
class HomePageFamily
{
public:
    // What the page asks of the panel it sits on.
    struct Panel
    {
        // The arrows repeat while the tempo entry is open.
        std::function<void(bool)> setArrowAutoRepeat;
        // The clock of tap tempo in milliseconds (monotonic).
        std::function<double()> nowMs;
    };

    // Reads the services as they stand at each call.
    HomePageFamily(frontpanel::LcdPageModel& pages, PanelLcd& lcd, const PanelModels& models,
                   const ServiceLink<PanelSequenceClock>& clock, Panel panel);

    void draw();
    void followSongPosition();
    void drawSongTime();

    // The two-digit segment or song number.
    void enterSegmentDigit(int digit);
    void typeHomeDigit(int digit);
    void stepHomeNumber(int step);
    // Drops a typed number (redrawing the page) and follows the sequencer's segment and song.
    void followHomePosition();
    bool isSongMode() const;

    // The tempo entry.
    void beginTempoEntry();
    void endTempoEntry();
    void enterTempoDigit(int digit);
    void commitTempoEntry();
    void stepTempo(int step);
    void tapTempo();
    void redrawTempoField();

private:
    void commitSegmentNumber(int number);
    int activeSegmentNumber() const;
    int activeSongNumber() const;
    juce::String tempoFieldText() const;
    double tempoLow() const;
    double tempoHigh() const;
    bool isExternalClockActive() const;
    void writeTempoEntryCell(int column, juce::juce_wchar character);
    // Row 3 while the transport runs: the song's or the segment's progress strip, with the
    // count-in digit while recording.
    std::vector<std::uint8_t> segmentProgressStrip(bool recording, int& digit) const;
    void blankProgressRow();

    frontpanel::LcdPageModel& mPages;
    PanelLcd& mLcd;
    const PanelModels& mModels;
    const ServiceLink<PanelSequenceClock>& mSequence;
    Panel mPanel;
};
} // namespace ovra::ui
