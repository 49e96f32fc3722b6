#pragma once

#include "frontpanel/FrontPanelListeners.h"

#include <juce_core/juce_core.h>

namespace ovra::frontpanel
{
// The home screen's shared model: segment mode (0) or song mode (1), the selected segment and
// song (0..99) and the tempo the LCD shows (30..400 bpm). It stores no project data; the panel
// writes the chosen numbers into the project when it is told. The fields are public so the
// panel can take a number over from the project without a notification. Message thread only.
class ScreenModeManager
{
public:
    static constexpr int segmentMode = 0;
    static constexpr int songMode = 1;
    static constexpr double minTempo = 30.0;
    static constexpr double maxTempo = 400.0;

    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void modeChanged(int mode) = 0;
        virtual void segmentChanged(int segment) = 0;
        virtual void songChanged(int song) = 0;
        virtual void tempoChanged(double bpm) = 0;
    };

    // Flips between segment and song mode and always tells the listeners.
    void toggleMode();
    // Clamp to 0..99; tell the listeners only of a change.
    void setSegment(int segment);
    void setSong(int song);
    // Clamps to 30..400; stores and tells only a move of more than 0.001 bpm. Not a number
    // changes nothing.
    void setTempo(double bpm);
    // The tempo to the hundredth, right-aligned in at least six characters (" 90.00").
    juce::String formatTempo() const;

    static int clampNumber(int number) noexcept { return number < 0 ? 0 : (number > 99 ? 99 : number); }

    void addListener(Listener* listener) { mListeners.add(listener); }
    void removeListener(Listener* listener) { mListeners.remove(listener); }
    std::size_t listenerCount() const noexcept { return mListeners.size(); }

    int mode = segmentMode;
    int segment = 1;
    int song = 1;
    double tempo = 90.0;

private:
    FrontPanelListeners<Listener> mListeners;
};
} // namespace ovra::frontpanel
