#pragma once

#include "ui/frontpanel/PageFamilyParts.h"

#include <juce_core/juce_core.h>

#include <cstdint>
#include <functional>
#include <vector>

namespace ovra::ui
{
// What the home page, the sequence set-up pages and the machine mode ask of the program: the
// tempo, the transport and the song clock, the active sequence's notices.
struct PanelSequenceServices
{
    std::function<double()> getProjectTempo;
    std::function<void(double)> setProjectTempo;
    std::function<bool()> isExternalClockActive;
    std::function<int()> getSp1200Mode;
    std::function<void(int)> setSp1200Mode;
    std::function<bool()> isTransportPlaying;
    std::function<double()> getTransportPosition;
    std::function<long long()> getSongTickPosition;
    std::function<std::vector<long long>()> getSongStepLengths;
    std::function<bool()> isSequencerRecording;
    std::function<bool(long long, double&, double&)> getSongTimes;
    std::function<void()> onActiveSequenceChanged;
    std::function<double()> getTransportTempo;
    std::function<void(int)> onQuantizeChanged;
    std::function<void(int, int)> onTimeSignatureChanged;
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
                   const PanelSequenceServices& sequence, Panel panel);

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
    const PanelSequenceServices& mSequence;
    Panel mPanel;
};
} // namespace ovra::ui
