#pragma once

#include <juce_core/juce_core.h>

namespace ovra::ui
{
// Where the outcome of a sample load is told to the user: the programming panel shows the
// text on its LCD as a transient message. Message thread.
//
// (The front panel's own interface of this name takes this place once it exists; the pads
// need only this one operation.)
class ISampleLoadUI
{
public:
    virtual ~ISampleLoadUI() = default;
    virtual void showMessage(const juce::String& text) = 0;
    // A load that failed, its reason in the text: told as any other outcome unless the place
    // that shows it has more room for a failure.
    virtual void showFailure(const juce::String& text) { showMessage(text); }
};
} // namespace ovra::ui
