#pragma once

#include "ui/help/HelpToggleButton.h"
#include "ui/kit/CloseAffordanceComponent.h"
#include "ui/kit/HelpTargetProvider.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace ovra::ui
{
// The bar across the top of the mixer desk: the title "Mixer", the bank box, the stored mixes'
// controls (previous, the current mix's name, next, Load, A/B, Save), Export, MIDI Learn, the
// theme icon, the help toggle and the close corner. It draws everything but the help toggle and
// the close corner, decides nothing about mixes and reports every control through a callback.
// Message thread only.
class MixerHeaderComponent : public juce::Component, public HelpTargetProvider
{
public:
    // The stored mixes as the application sees them.
    struct AbState
    {
        bool comparing = false;
        juce::String mixName;
        bool hasMix = false;
        bool canStep = false;
        bool canSave = true;

        bool operator==(const AbState&) const = default;
    };

    // The numbered areas of the bar.
    enum class Element : int
    {
        None = 0,
        Title = 1,
        Bank = 2,
        MixPrev = 3,
        MixName = 4,
        MixNext = 5,
        Load = 6,
        AbToggle = 7,
        Save = 8,
        Export = 9,
        MidiLearn = 10,
        Theme = 11,
        Help = 12,
        Close = 13,
    };

    // The component property an enclosing view sets to keep the bar clear of its own corner.
    static constexpr const char* closeCornerInsetProperty = "ovraCloseCornerInset";

    MixerHeaderComponent();
    ~MixerHeaderComponent() override;

    std::function<void()> onBank;
    std::function<void(int step)> onStepMix;
    std::function<void()> onLoad;
    std::function<void()> onAbToggle;
    std::function<void()> onSave;
    std::function<void()> onExport;
    std::function<void()> onMixName;
    std::function<void()> onMidiLearn;
    std::function<void()> onTheme;
    std::function<void()> onClose;

    void setAbState(const AbState& state);
    const AbState& abState() const noexcept { return mAbState; }
    void setBankText(const juce::String& text);
    const juce::String& bankText() const noexcept { return mBankText; }
    void setMidiLearnActive(bool active);
    bool isMidiLearnActive() const noexcept { return mMidiLearnActive; }
    void setDarkMode(bool dark);
    bool isDarkMode() const noexcept { return mDarkMode; }

    // An element's area in the bar's coordinates; empty while the bar has no size.
    juce::Rectangle<int> elementBounds(Element element) const;
    // The element under a point (the close corner first, the title last).
    Element elementAt(juce::Point<float> point) const;
    // Whether a click on the element would do something now.
    bool isActionable(Element element) const;
    // The pointing hand over an actionable element, the normal cursor elsewhere.
    void updateCursor(juce::Point<float> point);

    juce::Component& closeCorner() noexcept { return mClose; }
    help::HelpToggleButton& helpToggle() noexcept { return mHelpToggle; }
    juce::Rectangle<int> titleBounds() const { return elementBounds(Element::Title); }
    juce::Rectangle<int> closeBounds() const { return elementBounds(Element::Close); }

    HelpTarget helpTargetAt(juce::Point<int> point) const override;

    void mouseMove(const juce::MouseEvent& event) override;
    void mouseExit(const juce::MouseEvent& event) override;
    void mouseDown(const juce::MouseEvent& event) override;
    void paint(juce::Graphics& g) override;
    void resized() override;

private:
    void activate(Element element);
    int closeCornerInset() const;
    void drawBox(juce::Graphics& g, Element element, const juce::String& text, bool enabled) const;
    void drawButton(juce::Graphics& g, Element element, const juce::String& text, bool enabled,
                    bool lit) const;
    void drawTitle(juce::Graphics& g) const;
    void drawThemeIcon(juce::Graphics& g) const;

    AbState mAbState;
    juce::String mBankText{"All"};
    bool mMidiLearnActive = false;
    bool mDarkMode = false;
    help::HelpToggleButton mHelpToggle;
    CloseAffordanceComponent mClose;
};
} // namespace ovra::ui
