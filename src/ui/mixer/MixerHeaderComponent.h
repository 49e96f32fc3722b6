#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace ovra
{
// The mixer desk's header bar. For now it carries the stored mixes' state as the desk hands it
// over and the theme switch's callback; its drawn controls come with the desk's own screen.
// Message thread only.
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

    MixerHeaderComponent() { setInterceptsMouseClicks(false, false); }

    // The theme switch: set by the desk while it can store the theme.
    std::function<void()> onTheme;

    void setAbState(const AbState& state) { mAbState = state; }
    const AbState& abState() const noexcept { return mAbState; }
    void setDarkMode(bool dark) { mDarkMode = dark; }
    bool isDarkMode() const noexcept { return mDarkMode; }

private:
    AbState mAbState;
    bool mDarkMode = false;
};
} // namespace ovra
