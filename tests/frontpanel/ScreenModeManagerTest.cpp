/*
 * Drives a ScreenModeManager through its setters while a listener records each callback as text,
 * so that one comparison checks the order, the values and the absence of extra calls. The tests
 * pin that a value is clamped before it is compared with the current one, and that a change too
 * small or not a number tells nobody. Tempo text is checked apart from the setters.
 */
#include "frontpanel/ScreenModeManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
struct ScreenLog : ovra::frontpanel::ScreenModeManager::Listener
{
    void modeChanged(int mode) override { events.push_back("mode " + std::to_string(mode)); }
    void segmentChanged(int segment) override { events.push_back("segment " + std::to_string(segment)); }
    void songChanged(int song) override { events.push_back("song " + std::to_string(song)); }
    void tempoChanged(double bpm) override
    {
        events.push_back("tempo " + juce::String(bpm, 3).toStdString());
    }
    std::vector<std::string> events;
};
} // namespace

TEST(ScreenModeManager, NumbersClampAndOnlyChangesAreTold)
{
    ovra::frontpanel::ScreenModeManager screen;
    ScreenLog log;
    screen.addListener(&log);
    screen.setSegment(150);
    // 150 was already clamped to 99, so this call changes nothing and adds no event; -3 and then 0
    // do the same at the lower end for the song.
    screen.setSegment(99);
    screen.setSong(-3);
    screen.setSong(0);
    screen.toggleMode();
    screen.toggleMode();
    EXPECT_EQ(log.events, (std::vector<std::string>{"segment 99", "song 0", "mode 1", "mode 0"}));
    EXPECT_EQ(screen.segment, 99);
    EXPECT_EQ(screen.song, 0);
    screen.removeListener(&log);
}

TEST(ScreenModeManager, TempoIgnoresTinyMovesAndClampsToItsRange)
{
    ovra::frontpanel::ScreenModeManager screen;
    ScreenLog log;
    screen.addListener(&log);
    // 0.0005 from the starting 90.0 is dropped, while 90.002 below gets through.
    screen.setTempo(90.0005);
    EXPECT_EQ(screen.tempo, 90.0);
    screen.setTempo(std::nan(""));
    screen.setTempo(90.002);
    screen.setTempo(20.0);
    screen.setTempo(500.0);
    EXPECT_EQ(log.events, (std::vector<std::string>{"tempo 90.002", "tempo 30.000", "tempo 400.000"}));
    screen.removeListener(&log);
}

TEST(ScreenModeManager, TempoTextIsRightAlignedToTheHundredth)
{
    const std::vector<std::pair<double, juce::String>> cases{{90.0, " 90.00"},   {120.5, "120.50"},
                                                             {33.333, " 33.33"}, {119.996, "120.00"},
                                                             {400.0, "400.00"},  {30.05, " 30.05"}};
    for (const auto& [bpm, text] : cases)
    {
        ovra::frontpanel::ScreenModeManager screen;
        // Written directly, so neither the threshold nor the clamp of setTempo can alter the value
        // to be formatted.
        screen.tempo = bpm;
        EXPECT_EQ(screen.formatTempo(), text) << bpm;
    }
}
