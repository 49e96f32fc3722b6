#pragma once

#include "TurntableModelRig.h"

#include "support/ComponentSnapshot.h"
#include "ui/FaceTestSupport.h"
#include "ui/RepaintRequests.h"
#include "ui/help/HelpModeViewModel.h"
#include "ui/turntable/TurntableComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

namespace ovra::test
{
// The deck that writes down the areas it was asked to paint.
struct RecordingDeck : ui::turntable::TurntableComponent
{
    void paint(juce::Graphics& g) override
    {
        painted.push_back(g.getClipBounds());
        ui::turntable::TurntableComponent::paint(g);
    }
    std::vector<juce::Rectangle<int>> painted;
};

// Keeps the display's own pointer off the screen's test windows while it lives (and puts it back
// after): a window that appears under the pointer gets the display server's pointer events, which
// tell the framework that no button is held and so end a press the test holds, whenever a slow
// server gets round to sending them.
struct PointerAway
{
    PointerAway()
        : was(juce::Desktop::getMousePosition())
    {
        const auto screen = juce::Desktop::getInstance().getDisplays().getTotalBounds(true);
        juce::Desktop::setMousePosition(screen.getBottomRight() - juce::Point<int>(1, 1));
    }
    ~PointerAway() { juce::Desktop::setMousePosition(was); }
    PointerAway(const PointerAway&) = delete;
    PointerAway& operator=(const PointerAway&) = delete;

    juce::Point<int> was;
};

// The window the deck lives in, as the main view holds it: a help mode host around it.
struct DeckWindow : juce::Component, ui::help::HelpModeHost
{
    ui::help::HelpModeViewModel& getHelpModeViewModel() override { return help; }
    void paint(juce::Graphics& g) override { g.fillAll(juce::Colours::black); }
    void resized() override
    {
        for (auto* child : getChildren())
            child->setBounds(getLocalBounds());
    }
    ui::help::HelpModeViewModel help;
};

// The turntable deck at the size the main view gives it in an 1317 x 839 window at the top left
// of the screen, the display's pointer kept off it, over the turntable's model with recording
// services, the first pad holding a sound of 10000 samples unless a test says otherwise. The
// deck's clock is the test's own (milliseconds) once a test sets manualClock.
struct TurntableDeckRig
{
    explicit TurntableDeckRig(int width = 1317, int height = 839)
    {
        model.sampleLength = 10000;
        model.sound.setSize(1, 10000);
        model.sound.clear();
        model.pad(0).resetSampleInfo("test:sound");
        deck.setViewModel(model.model.get());
        deck.onClosed = [this] { ++closes; };
        deck.onLoadSoundRequested = [this] { ++loadRequests; };
        deck.onFilesDropped = [this](const juce::StringArray& paths) { dropped = paths; };
        deck.reverseCrossfaderProvider = [this] { return reverseSetting; };
        window.addAndMakeVisible(deck);
        window.setSize(width, height);
    }

    // From now on, the areas the deck asks to repaint (the deck owns what it returns).
    std::vector<juce::Rectangle<int>>& recordRepaints()
    {
        auto* requests = new RepaintRequests(deck);
        deck.setCachedComponentImage(requests);
        return requests->areas;
    }

    // The deck's clock stands still until the test moves it.
    void useManualClock(double startMs = 1000.0)
    {
        clockMs = startMs;
        deck.clock = [this] { return clockMs; };
    }

    // A design point of the deck artwork in the deck's component pixels.
    juce::Point<int> atDesign(float x, float y) const
    {
        const auto p = deck.layout().toDeckSpace(x, y).transformedBy(deck.layout().deckTransform);
        return p.roundToInt();
    }
    juce::Point<float> atDesignExact(float x, float y) const
    {
        return deck.layout().toDeckSpace(x, y).transformedBy(deck.layout().deckTransform);
    }

    // The last value the services were given for the hand, or none.
    juce::String lastTouch() const
    {
        for (int i = model.calls.size(); --i >= 0;)
            if (model.calls[i].startsWith("touch"))
                return model.calls[i];
        return {};
    }
    float lastTouchSpeed() const
    {
        return lastTouch().fromLastOccurrenceOf(" ", false, false).getFloatValue();
    }

    // First, so that the window (a good part of the screen) never shows under the pointer.
    PointerAway pointerAway;
    LoadedFaceAssets assets;
    TurntableModelRig model;
    DeckWindow window;
    RecordingDeck deck;
    int closes = 0;
    int loadRequests = 0;
    juce::StringArray dropped;
    bool reverseSetting = false;
    double clockMs = 0.0;
};
} // namespace ovra::test
