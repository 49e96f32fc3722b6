#pragma once

#include "ui/kit/HelpTargetProvider.h"
#include "ui/kit/SectionTitle.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>

namespace ovra::ui
{
// The "Numpad" panel of the portrait face, shown while the LCD waits for a number. It owns none
// of its keys: the face lends it the programming panel's ten digit buttons, which keep their
// own press handling; the panel places them in a telephone grid, paints a textured frame with
// the key labels and a close cross, and reports a click on the cross.
class PortraitNumpadComponent : public juce::Component, public ovra::ui::HelpTargetProvider
{
public:
    PortraitNumpadComponent();
    ~PortraitNumpadComponent() override;

    std::function<void()> onClose;

    // The lent keys (not owned; any may be null); the face adds them as children itself.
    void setLentKeys(juce::Component* zeroKey, const std::array<juce::Component*, 9>& digitKeys);
    juce::Component* zeroKey() const noexcept { return mZeroKey; }
    juce::Component* digitKey(int index) const noexcept
    {
        return mDigitKeys[static_cast<std::size_t>(index)];
    }

    // The close cross's hit area.
    juce::Rectangle<int> closeArea() const;

    ovra::ui::HelpTarget helpTargetAt(juce::Point<int> point) const override;

    void paint(juce::Graphics& g) override;
    void resized() override;
    void mouseUp(const juce::MouseEvent& e) override;

private:
    int columnWidth() const;

    SectionTitle mTitle{"Numpad"};
    juce::Component* mZeroKey = nullptr;
    std::array<juce::Component*, 9> mDigitKeys{};
};
} // namespace ovra::ui
