#pragma once

#include "frontpanel/PadPageTexts.h"
#include "frontpanel/PageRows.h"

#include <juce_core/juce_core.h>

#include <optional>

// The pad pages of the programming panel's fader modes without a window: the rows of the bar
// pages (tune, mix, pan), the START/END/LOOP page of truncate, the envelope and filter pages,
// what a moved fader redraws in each mode, and which pad the truncate page keeps. The panel
// reads the pad's values (the instance's or the source's in a multi bank) and draws the rows.
namespace ovra::frontpanel
{
// What a moved fader redraws in a fader mode.
enum class FaderRedraw
{
    none,
    startEndPage,
    envelopePage,
    filterPage,
    masterEffectsPage,
    padEffectsPage,
    // The sampling pages take fader 1 (threshold, length).
    samplingPage,
    // The fader's bar column, unless a menu is open over the page.
    faderColumn,
};
FaderRedraw faderRedraw(int mode, int fader) noexcept;

// The bar pages of the tune (1), mix (2) and pan (3) modes: the title, the tune page's "<  >" and
// the fader numbers under the bars (the bars are drawn in their columns over these rows).
PageRows faderBarsPageRows(int mode);

// A fraction of the sample to its frame, clamped to the sample (0 when not a number).
int sampleFrameOf(float fraction, int length) noexcept;

// The truncate page: the pad's label (with "*" for a multi bank's instance) at the right of
// row 0, then the start, end and loop frames of its points on the sample's length (0 with no
// sample), the loop "OFF" when its point is not above 0.
struct StartEndValues
{
    juce::String padLabel;
    bool instance = false;
    int length = 0;
    float start = 0.0f;
    float end = 0.0f;
    float loop = 0.0f;
};
PageRows startEndPageRows(const StartEndValues& values);

struct EnvelopeValues
{
    int attack = 0;
    int sustain = 0;
    int decay = 0;
    int release = 0;
};
PageRows envelopePageRows(const juce::String& padLabel, const EnvelopeValues& values);

// The filter page's sub-page (0 SSM2044, 1 SP channel, 2 multi; any other shows 0) and each
// filter's values.
struct FilterPageValues
{
    int subPage = 0;
    SsmFilterValues ssm;
    int channelPreset = 0;
    bool channelBypass = true;
    MultiFilterValues multi;
};
PageRows filterPageRows(const juce::String& padLabel, const FilterPageValues& values);

// The pad the truncate page shows while it is open: a pad chosen there is taken when it holds
// a sample, else refused, and the selection goes back to the page's pad.
class TruncatePad
{
public:
    struct Choice
    {
        bool taken = false;
        // The pad to select again after a refusal (none when the page had no pad or this one).
        std::optional<int> selectBack;
    };

    void start(int pad) noexcept { mPad = pad; }
    void end() noexcept { mPad = -1; }
    Choice choose(int pad, bool hasSample) noexcept;
    // -1 while the page is closed.
    int pad() const noexcept { return mPad; }

private:
    int mPad = -1;
};
} // namespace ovra::frontpanel
