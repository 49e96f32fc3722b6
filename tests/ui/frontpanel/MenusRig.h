#pragma once

#include "ui/FaceTestSupport.h"
#include "ui/frontpanel/MainMenusComponent.h"
#include "ui/frontpanel/PanelRig.h"

#include "model/ClearBankCommand.h"
#include "model/EditHistory.h"
#include "model/Identifiers.h"
#include "model/SegmentEvents.h"
#include "model/SequencerState.h"
#include "ui/UiWaits.h"

#include <functional>
#include <memory>

namespace ovra::test
{
// A hit of the pad in the segment (the segment is made with its defaults when missing).
inline void addSegmentHit(SequencerState& sequencer, int segment, int pad, int tick)
{
    EventRecord e;
    e.eventPad = pad;
    e.tick = tick;
    e.eventId = sequencer.takeNextEventId();
    juce::ValueTree node(ids::event);
    SegmentEvents::writeEvent(node, e);
    juce::ValueTree events = sequencer.segment(segment).getEventsTree();
    events.appendChild(node, nullptr);
}

inline void setSegmentBars(SequencerState& sequencer, int segment, int bars)
{
    juce::ValueTree tree = sequencer.segment(segment).getSegmentTree();
    tree.setProperty(ids::lengthBars, bars, nullptr);
}

inline int segmentBars(SequencerState& sequencer, int segment)
{
    return static_cast<int>(sequencer.segment(segment).getSegmentTree().getProperty(ids::lengthBars));
}

// The programming panel and the main menus panel side by side in one window of the test display,
// both on the same menu model, with the disk services the main view fills for the clear verbs
// (the real project commands through the history; a running export refuses them).
struct MenusRig
{
    MenusRig()
    {
        menusPanel.setMenuNavigationManager(&rig.menus);
        window.addAndMakeVisible(rig.panel);
        rig.panel.setBounds(0, 0, 400, 640);
        window.addAndMakeVisible(menusPanel);
        menusPanel.setBounds(410, 0, 780, 400);
        rig.disk.script.clearBank = [this](int bank)
        {
            if (exportRunning)
            {
                rig.panel.showLcdMessageTransient("Export running", 1500);
                return false;
            }
            ++clears;
            rig.project.history.perform(new ClearBankCommand(rig.project.context(), {bank}), -1,
                                        "Clear Bank " +
                                            juce::String::charToString(juce::juce_wchar('A' + bank)));
            return true;
        };
        rig.disk.script.clearAllBanks = [this]
        {
            if (exportRunning)
                return false;
            ++clears;
            rig.project.history.perform(new ClearBankCommand(rig.project.context(), {0, 1, 2, 3}), -1,
                                        "Clear All Banks");
            return true;
        };
        rig.disk.script.clearSegmentsAndSongs = [this]
        {
            ++clears;
            return !exportRunning;
        };
    }

    void show()
    {
        driver = std::make_unique<UiDriver>(window);
        EXPECT_TRUE(ovra::test::waitForWindowArrival(window)); // it opens under the pointer
    }

    juce::Point<int> centreIn(juce::Component& target) const
    {
        return window.getLocalPoint(&target, target.getLocalBounds().getCentre());
    }
    void click(juce::Component& target) { driver->click(centreIn(target)); }
    void clickKey(int key)
    {
        juce::Component* keys[4] = {&rig.panel.tempoKey(), &rig.panel.leftKey(), &rig.panel.rightKey(),
                                    &rig.panel.enterKey()};
        click(*keys[key]);
    }
    void clickDigit(int digit) { click(rig.panel.numpadButton(digit)); }
    void clickDigits(const juce::String& digits)
    {
        for (auto c : digits)
            clickDigit(static_cast<int>(c - '0'));
    }
    void clickMenuButton(int section) { click(menusPanel.menuKey(section).button); }
    void clickRow(int section, int index) { click(menusPanel.row(section, index)); }

    juce::String row(int index) const { return rig.row(index); }
    // One of the four rows shows the text (trimmed).
    bool showsRow(const juce::String& text) const
    {
        for (int index = 0; index < 4; ++index)
            if (row(index).trim() == text)
                return true;
        return false;
    }
    // Waits until a transient message has gone and the page is back.
    bool waitForThePage() const
    {
        return ovra::test::waitUntil([this] { return !rig.panel.isTransientShowing(); },
                                     ovra::test::uiWaitLimitMs);
    }
    juce::StringArray undoNames() { return rig.undoNames(); }

    PanelRig rig;
    ui::MainMenusComponent menusPanel;
    FaceStage window{1200, 640};
    std::unique_ptr<UiDriver> driver;
    bool exportRunning = false;
    int clears = 0;
};
} // namespace ovra::test
