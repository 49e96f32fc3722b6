#pragma once

#include <juce_core/juce_core.h>

#include <functional>

namespace ovra::ui
{
// The panel's yes/no prompt as its page families ask for it: title, subject, then what yes and
// what no do.
using PanelConfirm = std::function<void(const juce::String& title, const juce::String& subject,
                                        std::function<void()> yes, std::function<void()> no)>;
} // namespace ovra::ui
