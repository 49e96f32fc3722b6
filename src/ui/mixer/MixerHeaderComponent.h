#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace ovra
{
// The mixer desk's header bar: the title "Mixer" at its left and the close corner at its right
// end. It also carries the stored mixes' state as the desk hands it over and the theme switch's
// callback; its other drawn controls come with the desk's own screen. Message thread only.
class MixerHeaderComponent : public juce::Component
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
    };

    MixerHeaderComponent();
    ~MixerHeaderComponent() override;

    // The theme switch: set by the desk while it can store the theme.
    std::function<void()> onTheme;
    // The close corner was clicked.
    std::function<void()> onClose;

    // The close corner (component ID "view.close").
    juce::Button& closeCorner() noexcept;
    // Where the title and the close corner lie in the bar.
    juce::Rectangle<int> titleBounds() const;
    juce::Rectangle<int> closeBounds() const;

    void setAbState(const AbState& state) { mAbState = state; }
    const AbState& abState() const noexcept { return mAbState; }
    void setDarkMode(bool dark) { mDarkMode = dark; }
    bool isDarkMode() const noexcept { return mDarkMode; }

    void paint(juce::Graphics& g) override;
    void resized() override;

private:
    class CloseCorner;

    AbState mAbState;
    bool mDarkMode = false;
    std::unique_ptr<CloseCorner> mClose;
};
} // namespace ovra
