/*
 * Paints the MIDI assign overlay and answers its close cross. Painting and the cross ask the
 * controller for its state instead of keeping a copy, so assignStateChanged only has to refresh
 * the cross and repaint. The banner's place follows from bannerX and the top inset in resized,
 * bannerBounds and paint alike, so an offset changed in one has to be changed in the others.
 */
#include "ui/midi/MidiAssignToggle.h"

#include "ui/kit/MachineAssets.h"

namespace ovra::ui
{
namespace
{
const juce::Colour assignTint{0x0ff0a030};
const juce::Colour assignOrange{0xfff0a030};
const juce::Colour assignGlow{0x40f0a030};
const juce::Colour assignShadow{0x59000000};
const juce::Colour assignBannerBody{0xff232323};
const juce::Colour assignTitle{0xffffffff};
const juce::Colour assignHint{0xff9aa0a6};

// The 40-pixel button scales this shape by 0.4, so the strokes run from about 13 to 27 and the
// rest is a margin that still takes clicks.
juce::Path assignCrossShape()
{
    juce::Path strokes;
    strokes.startNewSubPath(32.0f, 32.0f);
    strokes.lineTo(68.0f, 68.0f);
    strokes.startNewSubPath(68.0f, 32.0f);
    strokes.lineTo(32.0f, 68.0f);
    juce::Path shape;
    juce::PathStrokeType(10.0f).createStrokedPath(shape, strokes);
    // Empty starts at the corners keep the shape's box 100 x 100, so the cross spans 32..68 of it.
    shape.startNewSubPath(0.0f, 0.0f);
    shape.startNewSubPath(100.0f, 100.0f);
    return shape;
}

juce::Font assignFont(bool bold, float height)
{
    if (MachineAssets::isLoaded())
        return bold ? MachineAssets::boldFont(height) : MachineAssets::regularFont(height);
    return juce::Font(juce::Font::getDefaultSansSerifFontName(), bold ? "Bold" : "Regular", height);
}
} // namespace

MidiAssignToggle::MidiAssignToggle(MidiAssignController& controller)
    : mController(controller)
    , mCloseButton("midi-assign-close", juce::Colour(0xffcccccc), juce::Colour(0xffffffff),
                   juce::Colour(0xffffffff))
{
    mCloseButton.setOnColours(juce::Colour(0xffcccccc), juce::Colour(0xffffffff), juce::Colour(0xffffffff));
    mCloseButton.setShape(assignCrossShape(), false, true, false);
    mCloseButton.setOutline(juce::Colours::transparentBlack, 0.0f);
    mCloseButton.onClick = [this] { onCloseClicked(); };
    addAndMakeVisible(mCloseButton);
    // The overlay lets clicks through but its children do not; with a second false the cross could
    // not be clicked.
    setInterceptsMouseClicks(false, true);
    mController.addListener(this);
    // Assign mode may already be on at this point, so the cross takes its state now instead of
    // waiting for a change.
    mCloseButton.setVisible(mController.isAssignMode());
}

MidiAssignToggle::~MidiAssignToggle()
{
    mController.removeListener(this);
}

void MidiAssignToggle::setTopInset(int inset)
{
    inset = juce::jmax(0, inset);
    if (inset == mTopInset)
        return;
    mTopInset = inset;
    // The component's own size is unchanged, so JUCE does not call this; without it the cross
    // would stay behind while the banner moves.
    resized();
    repaint();
}

juce::Rectangle<int> MidiAssignToggle::bannerBounds() const
{
    return {bannerX(), mTopInset + 10, bannerWidth, bannerHeight};
}

juce::String MidiAssignToggle::titleText() const
{
    const int macro = mController.pendingMacro();
    return macro < 1 ? juce::String("MIDI LEARN") : "MACRO " + juce::String(macro);
}

void MidiAssignToggle::resized()
{
    // This leaves 8 pixels to the banner's right edge (192 + 40 of 240) and centres the cross in
    // its height (6 + 40 + 6 = 52).
    mCloseButton.setBounds(bannerX() + 192, mTopInset + 16, 40, 40);
}

void MidiAssignToggle::paint(juce::Graphics& g)
{
    if (!mController.isAssignMode())
        return;
    const auto x0 = static_cast<float>(bannerX());
    const auto y0 = static_cast<float>(mTopInset + 10);
    const auto width = static_cast<float>(bannerWidth);
    const auto height = static_cast<float>(bannerHeight);

    g.setColour(assignTint);
    g.fillRect(getLocalBounds());
    g.setColour(assignOrange);
    g.drawRect(getLocalBounds(), 3);

    g.setColour(assignShadow);
    g.fillRoundedRectangle(x0, y0 + 2.0f, width, height, 14.0f);
    g.setColour(assignBannerBody);
    g.fillRoundedRectangle(x0, y0, width, height, 14.0f);
    g.setColour(assignOrange);
    // The 1.5-pixel outline is centred on its path, so the inset of 0.75 keeps it inside the card.
    g.drawRoundedRectangle(x0 + 0.75f, y0 + 0.75f, width - 1.5f, height - 1.5f, 14.0f, 1.5f);

    g.setColour(assignGlow);
    g.fillEllipse(x0 + 12.0f, y0 + 17.0f, 18.0f, 18.0f);
    g.setColour(assignOrange);
    g.fillEllipse(x0 + 16.0f, y0 + 21.0f, 10.0f, 10.0f);

    const int tx = bannerX() + 38;
    const int ty = mTopInset + 10;
    g.setColour(assignTitle);
    g.setFont(assignFont(true, 16.0f));
    // The text ends at 38 + 146 = 184, 8 pixels short of the cross.
    g.drawText(titleText(), tx, ty + 8, 146, 20, juce::Justification::centredLeft, false);
    g.setColour(assignHint);
    g.setFont(assignFont(false, 11.5f));
    g.drawText("Tap a control to map", tx, ty + 28, 146, 16, juce::Justification::centredLeft, false);
}

void MidiAssignToggle::assignStateChanged()
{
    mCloseButton.setVisible(mController.isAssignMode());
    repaint();
}

void MidiAssignToggle::onCloseClicked()
{
    // With a Macro state on, the cross ends just that assignment; otherwise it switches assign
    // mode off.
    if (mController.pendingMacro() > 0 || mController.isMacroAssigned())
        mController.endMacroAssign();
    else
        mController.setAssignMode(false);
}
} // namespace ovra::ui
