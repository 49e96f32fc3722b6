#pragma once

#include <juce_core/juce_core.h>

#include <optional>

namespace ovra::ui::waveform
{
// A controller's sweep of the waveform editor's input gain knob: the knob moves at once, and
// the pad's sound takes the gain once the knob has rested (one derived sample and one step for a
// whole sweep, as a drag of the knob makes). The sweep belongs to the pad and sound it began on;
// moving the knob while the editor shows another pad ends it. Times in milliseconds, given by the
// caller. Message thread.
class InputGainSweep
{
public:
    static constexpr double restMs = 250.0;

    // The pad and sound a rested sweep goes to.
    struct Target
    {
        int pad = -1;
        juce::String sampleId;
    };

    // The knob moved at `now` while the editor showed `pad` with `sampleId`; `editable`: whether
    // the shown pad can take a gain.
    void moved(int pad, const juce::String& sampleId, bool editable, double now);
    bool isPending() const noexcept { return mPending; }
    // The sweep's target once the knob has rested at `now` (or at once with `now` absent), which
    // ends it; nothing while none is due.
    std::optional<Target> takeIfRested(std::optional<double> now);
    void cancel() noexcept { mPending = false; }

private:
    bool mPending = false;
    Target mTarget;
    double mMovedAt = 0.0;
};
} // namespace ovra::ui::waveform
