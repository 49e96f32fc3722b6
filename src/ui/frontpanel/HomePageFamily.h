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
// The owner implements it; nobody attached, every reading answers empty and every setting does
// nothing.
class PanelSequenceClock
{
public:
    virtual ~PanelSequenceClock() = default;

    // Not a number when unknown (the panel keeps its own).
    virtual double getProjectTempo() { return std::numeric_limits<double>::quiet_NaN(); }
    virtual void setProjectTempo(double /*bpm*/) {}
    virtual bool isExternalClockActive() { return false; }
    // The machine mode in force (0: none).
    virtual int getSp1200Mode() { return 0; }
    virtual void setSp1200Mode(int /*mode*/) {}
    virtual bool isTransportPlaying() { return false; }
    virtual double getTransportPosition() { return 0.0; }
    virtual double getTransportTempo() { return std::numeric_limits<double>::quiet_NaN(); }
    // The song's tick while it plays (-1: no song plays), its steps' lengths in ticks, and its
    // elapsed and whole time in seconds (false: no song).
    virtual long long getSongTickPosition() { return -1; }
    virtual std::vector<long long> getSongStepLengths() { return {}; }
    virtual bool getSongTimes(long long /*tick*/, double& /*elapsed*/, double& /*total*/) { return false; }
    virtual bool isSequencerRecording() { return false; }
    virtual void onActiveSequenceChanged() {}
    virtual void onTimeSignatureChanged(int /*numerator*/, int /*denominator*/) {}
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
