// The document notices of the master control panel: transient LCD lines, save and load results
// and the yes/no question.
#include "ui/frontpanel/MasterControlComponent.h"

namespace
{
constexpr int noticeMs = 2000;
} // namespace

void MasterControlComponent::showLcdLinesTransient(const juce::StringArray& lines, int ms)
{
    for (int row = 0; row < LCDDisplayComponent::rows; ++row)
        mLcd->setLine(row, lines[row], 1);
    const int generation = ++mNoticeGeneration;
    juce::Component::SafePointer<MasterControlComponent> self(this);
    juce::Timer::callAfterDelay(ms,
                                [self, generation]
                                {
                                    if (self != nullptr && self->mNoticeGeneration == generation &&
                                        !self->mConfirmAnswer)
                                        self->refreshLcd();
                                });
}

void MasterControlComponent::onProjectSaveStarted()
{
    ++mNoticeGeneration;
    mLcd->clear();
    mLcd->setLine(1, "Saving", 1);
}

void MasterControlComponent::onProjectSaveFinished(bool ok, const juce::String& text)
{
    if (ok)
        showLcdLinesTransient({"Saved " + juce::File(text).getFileNameWithoutExtension()}, noticeMs);
    else
        showLcdLinesTransient({"Save failed", text}, noticeMs);
}

void MasterControlComponent::onLoadFinished(bool ok, const juce::String& text, int fixed,
                                            const juce::String& detail, const juce::String& extra)
{
    mLoadingOnPanel = false;
    if (!ok)
    {
        juce::StringArray lines{"Load failed"};
        lines.addLines(text);
        showLcdLinesTransient(lines, noticeMs);
        return;
    }
    juce::StringArray lines{"Loaded", text};
    if (fixed > 0)
        lines.add(juce::String(fixed) + (fixed == 1 ? " fix" : " fixes"));
    if (detail.isNotEmpty())
        lines.add(detail);
    if (extra.isNotEmpty())
        lines.add(extra);
    showLcdLinesTransient(lines, noticeMs);
}

void MasterControlComponent::showConfirmPrompt(const juce::String& first, const juce::String& second,
                                               std::function<void(bool)> answer)
{
    ++mNoticeGeneration;
    mConfirmAnswer = std::move(answer);
    mLcd->clear();
    mLcd->setLine(0, first, 1);
    mLcd->setLine(1, second, 1);
    mLcd->setLine(3, "9=yes 0=no", 1);
}
