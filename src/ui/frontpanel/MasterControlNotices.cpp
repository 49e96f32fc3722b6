// The document notices of the master control panel: save and load results.
#include "ui/frontpanel/MasterControlComponent.h"

namespace
{
// Puts the start and the result of saving and loading on the LCD. The saving text has no time
// limit of its own, while results are shown for this many milliseconds.
constexpr int documentNoticeMs = 2000;
} // namespace

void MasterControlComponent::onProjectSaveStarted()
{
    // Stops an older timed message, whose end could otherwise replace the saving text.
    mTransientTimer.reset();
    mLcd->clear();
    mLcd->setBlinking(false);
    mLcd->setLine(1, "Saving", alignCentre);
}

// On success the text is the full path of the file, so "/songs/Beat.xyz" shows as "Saved Beat"; on
// failure it is the reason.
void MasterControlComponent::onProjectSaveFinished(bool ok, const juce::String& text)
{
    if (ok)
        showLcdLinesTransient({"Saved " + juce::File(text).getFileNameWithoutExtension()}, documentNoticeMs);
    else
        showLcdLinesTransient({"Save failed", text}, documentNoticeMs);
}

void MasterControlComponent::onLoadFinished(bool ok, const juce::String& text, int fixed,
                                            const juce::String& detail, const juce::String& extra)
{
    // Cleared before the result is looked at, so a failed load ends the loading state too.
    mLoadingOnPanel = false;
    if (!ok)
    {
        juce::StringArray lines{"Load failed"};
        lines.addLines(text);
        showLcdLinesTransient(lines, documentNoticeMs);
        return;
    }
    juce::StringArray lines{"Loaded", text};
    // A count of 1 adds "1 fix", 3 adds "3 fixes" and 0 adds no line.
    if (fixed > 0)
        lines.add(juce::String(fixed) + (fixed == 1 ? " fix" : " fixes"));
    if (detail.isNotEmpty())
        lines.add(detail);
    if (extra.isNotEmpty())
        lines.add(extra);
    showLcdLinesTransient(lines, documentNoticeMs);
}
