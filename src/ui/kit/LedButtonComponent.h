#pragma once

#include "ui/kit/ButtonComponent.h"
#include "ui/kit/LedIndicatorComponent.h"

#include <functional>
#include <memory>

namespace ovra::ui
{
// A face button with a lamp above it: the lamp sits centred at the top, 12 pixels of space
// follow, and the button is the largest square that fits below.
class LedButtonComponent : public juce::Component
{
public:
    explicit LedButtonComponent(ButtonType type);
    ~LedButtonComponent() override;

    std::function<void()> onClick;
    ButtonComponent button;
    std::unique_ptr<LedIndicatorComponent> led;

    void paint(juce::Graphics&) override {}
    void resized() override;
};
} // namespace ovra::ui
