#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace ovra::test
{
// Renders real components into images for tests: at a fixed size and scale, written as PNG
// files into <build>/snapshots/ so a person can look at them, with helpers that read the colour
// at a point given in the coordinates of a component found by its ID.
class ComponentSnapshot
{
public:
    // The whole component at the scale (2 = a Retina-like display).
    static juce::Image render(juce::Component& component, float scale = 1.0f);
    // Writes <build>/snapshots/<name>.png and returns the file.
    static juce::File write(const juce::Image& image, const juce::String& name);
    // render, then write.
    static juce::Image renderAndWrite(juce::Component& component, const juce::String& name,
                                      float scale = 1.0f);
    static juce::File snapshotFolder();

    // The first component with that ID at or below root (depth first); null when none.
    static juce::Component* findById(juce::Component& root, const juce::String& componentId);
    // The colour of the image (a render of root) at a point in the coordinates of the component
    // with that ID. Fails the test when there is no such component.
    static juce::Colour colourAt(const juce::Image& image, juce::Component& root,
                                 const juce::String& componentId, juce::Point<int> pointInComponent,
                                 float scale = 1.0f);
    // The colour at a point in root's coordinates.
    static juce::Colour colourAt(const juce::Image& image, juce::Point<int> pointInRoot, float scale = 1.0f);
    // How many pixels of the area (in root coordinates) differ from the colour by more than the
    // tolerance in any channel.
    static int countDiffering(const juce::Image& image, juce::Rectangle<int> areaInRoot, juce::Colour colour,
                              int tolerance = 0, float scale = 1.0f);
};

// A component on the desktop of the test display, driven by real mouse, touch and key events
// through its window peer (hit testing, enter and exit, drags, click counting and focus as in
// the program).
class UiDriver
{
public:
    explicit UiDriver(juce::Component& content);
    ~UiDriver();
    UiDriver(const UiDriver&) = delete;
    UiDriver& operator=(const UiDriver&) = delete;

    juce::ComponentPeer& peer() const;

    void move(juce::Point<int> p);
    void press(juce::Point<int> p, juce::ModifierKeys buttons = juce::ModifierKeys::leftButtonModifier);
    void dragTo(juce::Point<int> p, juce::ModifierKeys buttons = juce::ModifierKeys::leftButtonModifier);
    void release(juce::Point<int> p);
    void click(juce::Point<int> p, juce::ModifierKeys buttons = juce::ModifierKeys::leftButtonModifier);
    void rightClick(juce::Point<int> p);
    void ctrlClick(juce::Point<int> p);
    void doubleClick(juce::Point<int> p);
    // Centre of a component in the content's coordinates.
    juce::Point<int> centreOf(const juce::Component& component) const;
    bool key(const juce::KeyPress& key);

    // Runs the message loop (timers and posted messages) for a while.
    static void runFor(int milliseconds);

private:
    static constexpr juce::int64 clickMilliseconds = 20;

    enum class Hold
    {
        quick, // released at once: the messages the press posted run after the release
        held   // the messages the press posted run while it is held
    };

    void send(juce::MouseInputSource::InputSourceType type, juce::Point<int> p, juce::ModifierKeys mods,
              juce::int64 time, bool deliver = true);
    void pressAt(juce::Point<int> p, juce::ModifierKeys buttons, juce::int64 time, Hold hold);
    void releaseAt(juce::Point<int> p, juce::int64 time);

    juce::Component& mContent;
    juce::ModifierKeys mHeld;
    juce::int64 mPressTime = 0;
};
} // namespace ovra::test
