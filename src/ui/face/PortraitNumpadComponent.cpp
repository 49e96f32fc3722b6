/*
 * Places the lent digit buttons and draws their captions in two separate calculations that have to
 * agree: resized sets the buttons' bounds, and paint puts a caption box over the same cell. Both
 * take the cell width from columnWidth. Lending keys reruns the layout, so keys handed over after
 * the panel got its size still land in their cells.
 */
#include "ui/face/PortraitNumpadComponent.h"

#include "ui/kit/MachineAssets.h"
#include "ui/kit/SectionTitleScale.h"

namespace ovra::ui
{
namespace
{
constexpr int numpadKeySize = 48;
constexpr int numpadKeyTop = 82;
// One row is a 22 pixel caption, a 48 pixel key and 8 pixels of gap. The first caption starts at
// 60 and so ends at 82, where its key begins.
constexpr int numpadRowPitch = 78;
constexpr int numpadLeft = 22;
} // namespace

PortraitNumpadComponent::PortraitNumpadComponent()
{
    setComponentID("portrait-numpad");
    ovra::ui::setSectionTitleScale(mTitle, true);
    addAndMakeVisible(mTitle);
}

PortraitNumpadComponent::~PortraitNumpadComponent() = default;

void PortraitNumpadComponent::setLentKeys(juce::Component* zeroKey,
                                          const std::array<juce::Component*, 9>& digitKeys)
{
    // These pointers are used again at each later resize, so a key has to be replaced here, by
    // null if need be, before it is destroyed.
    mZeroKey = zeroKey;
    mDigitKeys = digitKeys;
    resized();
}

int PortraitNumpadComponent::columnWidth() const
{
    return juce::jmax(0, getWidth() - 34) / 3;
}

juce::Rectangle<int> PortraitNumpadComponent::closeArea() const
{
    return {getWidth() - 50, 8, 44, 44};
}

void PortraitNumpadComponent::resized()
{
    mTitle.setBounds(22, 12, juce::jmax(0, getWidth() - 78), 40);
    const int cw = columnWidth();
    // Index k holds the key captioned k + 1. At width 334 a column is 100 wide, so k = 4 lands at
    // x = 148, y = 160.
    for (int k = 0; k < 9; ++k)
        if (auto* key = mDigitKeys[static_cast<std::size_t>(k)])
            key->setBounds(cw * (k % 3) + (cw - numpadKeySize) / 2 + numpadLeft,
                           numpadKeyTop + numpadRowPitch * (k / 3), numpadKeySize, numpadKeySize);
    if (mZeroKey != nullptr)
        mZeroKey->setBounds(cw + (cw - numpadKeySize) / 2 + numpadLeft, numpadKeyTop + numpadRowPitch * 3,
                            numpadKeySize, numpadKeySize);
}

void PortraitNumpadComponent::paint(juce::Graphics& g)
{
    // Inset by half the 3 pixel stroke, which keeps the whole border inside the component.
    juce::Path outline;
    outline.addRoundedRectangle(1.5f, 1.5f, (float)juce::jmax(0, getWidth() - 3),
                                (float)juce::jmax(0, getHeight() - 3), 8.0f);
    const auto& texture = ovra::ui::MachineAssets::backgroundTexture();
    if (texture.isValid())
        g.setTiledImageFill(texture, 0, 0, 1.0f);
    else
        g.setColour(juce::Colour(0xFF3A3A3A));
    g.fillPath(outline);
    g.setColour(juce::Colour(0xFF000000));
    g.strokePath(outline, juce::PathStrokeType(3.0f));

    const float w = (float)getWidth();
    g.setColour(juce::Colour(0xFFFFFFFF).withAlpha(static_cast<juce::uint8>(0xD9)));
    // One path, so the crossing is not covered twice.
    juce::Path cross;
    cross.startNewSubPath(w - 36.0f, 24.0f);
    cross.lineTo(w - 20.0f, 40.0f);
    cross.startNewSubPath(w - 20.0f, 24.0f);
    cross.lineTo(w - 36.0f, 40.0f);
    g.strokePath(cross, juce::PathStrokeType(2.5f));

    static const char* const texts[12] = {"1", "2", "3", "4", "5", "6", "7", "8", "9", "No", "0", "Yes"};
    g.setColour(juce::Colour(0xFFCCCCCC));
    g.setFont(ovra::ui::MachineAssets::regularFont(18.4f));
    const int cw = columnWidth();
    for (int i = 0; i < 12; ++i)
        g.drawText(texts[i], cw * (i % 3) + numpadLeft, 60 + numpadRowPitch * (i / 3), cw, 22,
                   juce::Justification::centredBottom, false);
}

void PortraitNumpadComponent::mouseUp(const juce::MouseEvent& e)
{
    const auto p = e.getPosition();
    // The same square as closeArea, right and bottom edges excluded. The release point decides, so
    // dragging off the cross cancels the close.
    const bool inClose = p.x >= getWidth() - 50 && p.x < getWidth() - 6 && p.y >= 8 && p.y < 52;
    if (inClose && onClose)
        onClose();
}

ovra::ui::HelpTarget PortraitNumpadComponent::helpTargetAt(juce::Point<int> point) const
{
    if (closeArea().contains(point))
        return {"view.close", closeArea()};
    return {};
}
} // namespace ovra::ui
