#pragma once

#include "ui/library/LibraryBrowserComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <optional>

namespace ovra::ui
{
// The browser's flat button: a caption, or a play triangle or stop square, on the field colour,
// brighter while hovered; the action runs on a release inside the button.
class LibraryBrowserComponent::FlatButton : public juce::Component
{
public:
    enum Icon
    {
        captionOnly = 0,
        playIcon = 1,
        stopIcon = 2,
    };

    FlatButton(LibraryBrowserComponent& owner, juce::String text, int icon = captionOnly);

    void setFace(const juce::String& text, int icon);
    const juce::String& text() const noexcept { return mText; }
    int icon() const noexcept { return mIcon; }
    bool isHovered() const noexcept { return mHovered; }

    std::function<void()> onClick;

    void paint(juce::Graphics& g) override;
    void mouseEnter(const juce::MouseEvent& e) override;
    void mouseExit(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;
    juce::MouseCursor getMouseCursor() override;

private:
    LibraryBrowserComponent& mOwner;
    juce::String mText;
    int mIcon = captionOnly;
    bool mHovered = false;
};

// The strip along the panel's right edge: dragging it reports the pointer's x in the panel to
// the owner's onResizeDrag.
class LibraryBrowserComponent::ResizeHandle : public juce::Component
{
public:
    explicit ResizeHandle(LibraryBrowserComponent& owner);
    void mouseDrag(const juce::MouseEvent& e) override;
    // A drag that ends keeps its width for the next run.
    void mouseUp(const juce::MouseEvent& e) override;
    void paint(juce::Graphics& g) override;

private:
    LibraryBrowserComponent& mOwner;
};

// A transparent child over the list's star column: a press on a sample row's star toggles its
// favourite without selecting the row; the wheel scrolls the list under it.
class LibraryBrowserComponent::StarOverlay : public juce::Component
{
public:
    explicit StarOverlay(LibraryBrowserComponent& owner);
    bool hitTest(int x, int y) override;
    void mouseDown(const juce::MouseEvent& e) override;
    void mouseWheelMove(const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;
    juce::MouseCursor getMouseCursor() override;

private:
    LibraryBrowserComponent& mOwner;
};

// Hears the list's presses, drags and releases (its rows included): the gesture state of a
// press, the long press, and the clicks that open and close node rows.
class LibraryBrowserComponent::ListMouseWatcher : public juce::MouseListener
{
public:
    explicit ListMouseWatcher(LibraryBrowserComponent& owner);
    void mouseDown(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;

private:
    LibraryBrowserComponent& mOwner;
};

namespace libraryui
{
// The filter panel's caption label (regular 12, dim) and number field (regular 13, at most six
// of "0123456789."), added to the parent hidden; the panel's layout shows them.
std::unique_ptr<juce::Label> makeFilterLabel(juce::Component& parent, const juce::String& text);
std::unique_ptr<juce::TextEditor> makeNumberField(juce::Component& parent, const juce::String& placeholder);
// One row of up to 34 pixels from the top of the area: the caption in the left 42, the two
// fields split by an 8-pixel gap; then an 8-pixel gap.
void layoutFilterRow(juce::Rectangle<int>& area, juce::Component* caption, juce::Component* first,
                     juce::Component* second);
// A bound typed in a number field: none when the trimmed text is empty, holds no digit or more
// than one "."; else the number at its front (reading stops at the first character that does not
// belong to it). Nothing for a number too large to be finite.
std::optional<double> parseNumberField(const juce::String& text);
std::optional<double> parseNumberField(const juce::TextEditor& field);
// Four decimals, then trailing zeros and a trailing point dropped: 120, 95.5.
juce::String formatNumber(double value);
} // namespace libraryui
} // namespace ovra::ui
