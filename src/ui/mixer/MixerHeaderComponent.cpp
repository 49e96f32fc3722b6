#include "ui/mixer/MixerHeaderComponent.h"

#include "ui/face/MachineAssets.h"

namespace ovra
{
namespace
{
constexpr juce::uint32 plainBackground = 0xffc9c7be;
constexpr juce::uint32 ink = 0xff343434;
constexpr float titleHeight = 27.0f;

// The side of the close square and the left edge of the close corner in a bar w x h.
struct CloseGeometry
{
    int square = 0;
    int left = 0;
    int top = 0;
};

CloseGeometry closeGeometry(int w, int h)
{
    const int s = juce::jmax(h, 36);
    return {s - 8, w - s + 8, (h - (s - 8)) / 2};
}
} // namespace

// The close corner: a cross that lights under the pointer.
class MixerHeaderComponent::CloseCorner : public juce::Button
{
public:
    CloseCorner()
        : juce::Button("Close")
    {
        setComponentID("view.close");
        setTitle("Close");
        setWantsKeyboardFocus(false);
        setMouseClickGrabsKeyboardFocus(false);
        setMouseCursor(juce::MouseCursor::PointingHandCursor);
    }

    void paintButton(juce::Graphics& g, bool highlighted, bool down) override
    {
        const auto r = getLocalBounds().toFloat().reduced(juce::jmax(4.0f, getWidth() * 0.25f));
        if (highlighted || down)
        {
            g.setColour(juce::Colour(ink).withAlpha(down ? 0.25f : 0.12f));
            g.fillRoundedRectangle(getLocalBounds().toFloat(), 4.0f);
        }
        g.setColour(juce::Colour(ink));
        g.drawLine({r.getTopLeft(), r.getBottomRight()}, 2.5f);
        g.drawLine({r.getTopRight(), r.getBottomLeft()}, 2.5f);
    }
};

MixerHeaderComponent::MixerHeaderComponent()
    : mClose(std::make_unique<CloseCorner>())
{
    // The bar's own drawn controls come with the desk's screen; only its children take clicks.
    setInterceptsMouseClicks(false, true);
    mClose->onClick = [this]
    {
        if (onClose)
            onClose();
    };
    addAndMakeVisible(*mClose);
}

MixerHeaderComponent::~MixerHeaderComponent() = default;

juce::Button& MixerHeaderComponent::closeCorner() noexcept
{
    return *mClose;
}

juce::Rectangle<int> MixerHeaderComponent::closeBounds() const
{
    if (getWidth() <= 0 || getHeight() <= 0)
        return {};
    const auto c = closeGeometry(getWidth(), getHeight());
    return {c.left, c.top, c.square, c.square};
}

juce::Rectangle<int> MixerHeaderComponent::titleBounds() const
{
    if (getWidth() <= 0 || getHeight() <= 0)
        return {};
    const auto c = closeGeometry(getWidth(), getHeight());
    return {12, 0, juce::jlimit(0, 110, c.left - 12), getHeight()};
}

void MixerHeaderComponent::resized()
{
    mClose->setBounds(closeBounds());
    mClose->toFront(false);
}

void MixerHeaderComponent::paint(juce::Graphics& g)
{
    // A light bar: the dark ink of the title and the cross needs it to read.
    g.fillAll(juce::Colour(plainBackground));

    // "Mixer" with its initial in the bold face, the rest in the regular one.
    const auto area = titleBounds();
    if (area.isEmpty())
        return;
    const juce::String title("Mixer");
    const auto bold = MachineAssets::boldFont(titleHeight);
    const auto regular = MachineAssets::regularFont(titleHeight);
    const auto baseline = static_cast<float>(area.getY()) +
                          (static_cast<float>(area.getHeight()) - bold.getHeight()) / 2.0f + bold.getAscent();
    juce::Graphics::ScopedSaveState state(g);
    g.reduceClipRegion(area);
    g.setColour(juce::Colour(ink));
    auto x = static_cast<float>(area.getX());
    for (int i = 0; i < title.length(); ++i)
    {
        const auto letter = title.substring(i, i + 1);
        const auto& font = i == 0 ? bold : regular;
        g.setFont(font);
        g.drawSingleLineText(letter, juce::roundToInt(x), juce::roundToInt(baseline));
        x += font.getStringWidthFloat(letter);
    }
}
} // namespace ovra
