#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace ovra::ui
{
// The plug-in scan's progress bar: filled to the share of the items done at once, so its length
// always matches the count beside it (the framework's bar eases towards a new value and lags
// behind a quick scan). Message thread.
class ScanProgressStrip : public juce::Component
{
public:
    ScanProgressStrip(juce::Colour background, juce::Colour fill);

    // Done out of total; nothing done for no total.
    void setCount(int done, int total);
    double fraction() const noexcept { return mFraction; }

    void paint(juce::Graphics& g) override;

private:
    juce::Colour mBackground, mFill;
    double mFraction = 0.0;
};
} // namespace ovra::ui
