#pragma once

#include "performance/ModeRig.h"
#include "sequencer/SongEditViewModel.h"
#include "support/ComponentSnapshot.h"
#include "ui/frontpanel/MasterControlComponent.h"
#include "ui/frontpanel/ScriptedPanelServices.h"

#include "frontpanel/MenuNavigationManager.h"
#include "frontpanel/ScreenModeManager.h"
#include "ui/UiWaits.h"

#include <gtest/gtest.h>

namespace ovra::test
{
// The master control panel on a desktop window of the test display, wired the way the face and
// the main view wire it: the real front-panel models (menus, screen mode, fader modes as the
// performance tests wire them, song step editor) over a whole project model with its history,
// engine cache and effects. The project tempo, the SP-1200 mode and the tap clock are the rig's
// own values; the disk, MIDI and mixer services answer what a test scripts.
struct PanelRig
{
    PanelRig()
    {
        performance.isSp1200Mode = [this] { return sp1200 != 0; };
        songEditor.songState = &project.songs;
        songEditor.sequencerState = &project.sequencer;
        songEditor.setEditHistory(&project.history);

        panel.setMenuNavigationManager(&menus);
        panel.setScreenModeManager(&screen);
        panel.setPerformanceModeManager(&performance);
        panel.setPadManager(&project.pads);
        panel.setSampleLoader(&project.engine);
        panel.setSongState(&project.songs);
        panel.setSongEditViewModel(&songEditor);
        panel.setSequencerState(&project.sequencer);
        panel.setMixPool(&project.mixes);
        panel.setMixerDesk(&project.groups, &project.master);
        panel.setEditHistory(&project.history);
        panel.setEffectsController(&project.effects);
        panel.setSampleCache(&project.engine.getSampleCache());
        clock.script.getSp1200Mode = [this] { return sp1200; };
        clock.script.getProjectTempo = [this] { return projectTempo; };
        clock.script.setProjectTempo = [this](double bpm)
        {
            projectTempo = bpm;
            ++tempoSets;
        };
        clock.script.onActiveSequenceChanged = [this] { ++sequenceChanges; };
        panel.services.clock.attach(&clock);
        panel.services.disk.attach(&disk);
        panel.services.midi.attach(&midi);
        panel.services.mixes.attach(&mixes);
        panel.tapClockMs = [this] { return clockMs; };
        panel.setSize(400, 640);
        panel.refreshLcd();
    }

    // Puts the panel in a window of the test display so mouse events reach it.
    void showOnDesktop()
    {
        driver = std::make_unique<UiDriver>(panel);
        EXPECT_TRUE(waitForWindowArrival(panel)); // the window's own first events pass first
    }

    void click(juce::Component& target) { driver->click(driver->centreOf(target)); }
    void press(juce::Component& target) { driver->press(driver->centreOf(target)); }
    void release(juce::Component& target) { driver->release(driver->centreOf(target)); }
    void clickKey(int key)
    {
        juce::Component* keys[4] = {&panel.tempoKey(), &panel.leftKey(), &panel.rightKey(),
                                    &panel.enterKey()};
        click(*keys[key]);
    }
    void clickDigit(int digit) { click(panel.numpadButton(digit)); }

    // A mono sine of the length stored in the engine's cache and given to the pad.
    void giveSound(int pad, const juce::String& id, int frames)
    {
        modes.giveSound(pad, id, ModeRig::sine(frames, 100.0), 26040.0);
    }

    juce::StringArray undoNames() { return project.history.getUndoManager().getUndoDescriptions(); }
    juce::String row(int index) const { return panel.lcd().rowText(index); }

    ModeRig modes;
    ProjectModel& project = modes.project;
    performance::PerformanceModeManager& performance = modes.manager;
    frontpanel::MenuNavigationManager menus;
    frontpanel::ScreenModeManager screen;
    SongEditViewModel songEditor;
    // The services as the test plays them: the clock answers the rig's tempo and machine mode.
    ClockScript clock;
    DiskScript disk;
    MidiScript midi;
    MixesScript mixes;
    ui::MasterControlComponent panel;
    std::unique_ptr<UiDriver> driver;
    int sp1200 = 0;
    double projectTempo = 90.0;
    int tempoSets = 0;
    int sequenceChanges = 0;
    double clockMs = 10000.0;
};

// A row as the LCD holds it: the text centred (or left, right) in 20 cells.
inline juce::String centredRow(const juce::String& text)
{
    const auto cut = text.substring(0, 20);
    const int start = (20 - cut.length()) / 2;
    return (juce::String::repeatedString(" ", start) + cut).paddedRight(' ', 20);
}
inline juce::String leftRow(const juce::String& text)
{
    return text.substring(0, 20).paddedRight(' ', 20);
}
inline juce::String rightRow(const juce::String& text)
{
    const auto cut = text.substring(0, 20);
    return cut.paddedLeft(' ', 20);
}
inline juce::String noteGlyphText()
{
    return juce::String::charToString(0x266A);
}
inline juce::String blankRow()
{
    return juce::String::repeatedString(" ", 20);
}
} // namespace ovra::test
