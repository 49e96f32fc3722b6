/*
 * Turns rows of text into writes on the LCD component, and lets a message stand until a one-shot
 * timer hands the display back. The full-page writers share one path: clear the display, then set
 * the lines that hold text. Messages go through showLines, which writes the lines and starts the
 * timer in mTransient. When it fires, onTransientEnd is called for the panel to draw again;
 * endTransient destroys the timer without that call.
 */
#include "ui/frontpanel/PanelLcd.h"

#include "ui/kit/LCDDisplayComponent.h"

#include "frontpanel/HistoryPages.h"
#include "frontpanel/LcdTexts.h"
#include "frontpanel/SegmentPrompts.h"

#include <juce_events/juce_events.h>

namespace ovra::ui
{
class PanelLcd::TransientTimer : public juce::Timer
{
public:
    explicit TransientTimer(std::function<void()> action) : mAction(std::move(action)) {}
    void timerCallback() override
    {
        // Stopped before the action runs, so isTransientShowing already answers false while
        // onTransientEnd draws.
        stopTimer();
        if (mAction)
            mAction();
    }

private:
    std::function<void()> mAction;
};

PanelLcd::PanelLcd(LCDDisplayComponent& lcd) : mLcd(lcd)
{
}

PanelLcd::~PanelLcd() = default;

void PanelLcd::clear()
{
    mLcd.clear();
    mLcd.setBlinking(false);
}

void PanelLcd::writeRows(const frontpanel::PageRows& rows)
{
    clear();
    for (int row = 0; row < static_cast<int>(rows.size()); ++row)
        if (const auto& line = rows[static_cast<size_t>(row)]; line.text.isNotEmpty())
            mLcd.setLine(row, line.text, line.centred ? lcdCentre : lcdLeft);
}

void PanelLcd::writeCentred(const juce::StringArray& lines)
{
    clear();
    for (int row = 0; row < juce::jmin(lines.size(), LCDDisplayComponent::rows); ++row)
        if (lines[row].isNotEmpty())
            mLcd.setLine(row, lines[row], lcdCentre);
}

void PanelLcd::writePrompt(const frontpanel::PromptRows& page)
{
    clear();
    for (int row = 0; row < page.rows.size(); ++row)
        if (page.rows[row].isNotEmpty())
            mLcd.setLine(row, page.rows[row], lcdCentre);
    if (page.cursor)
    {
        mLcd.setCursor(page.cursor->column, page.cursor->row);
        mLcd.setBlinking(true);
    }
}

void PanelLcd::writeListRows(const juce::StringArray& entries, int selected, int top)
{
    frontpanel::PageRows rows;
    frontpanel::putListRows(rows, entries, selected, top);
    // Nothing is cleared here and row 0 is left to the caller; an empty row keeps what stood
    // there.
    for (int row = 1; row < 4; ++row)
        if (const auto& line = rows[static_cast<size_t>(row)]; line.text.isNotEmpty())
            mLcd.setLine(row, line.text, lcdLeft);
}

void PanelLcd::showLines(const juce::StringArray& lines, int durationMs)
{
    writeCentred(lines);
    juce::WeakReference<PanelLcd> self(this);
    // Replacing the timer drops the end of an earlier message, so one shown over another gives a
    // single onTransientEnd, after the second.
    mTransient = std::make_unique<TransientTimer>(
        [self]
        {
            if (auto* lcd = self.get(); lcd != nullptr && lcd->onTransientEnd)
                lcd->onTransientEnd();
        });
    mTransient->startTimer(juce::jmax(1, durationMs));
}

void PanelLcd::showMessage(const juce::String& text, int durationMs)
{
    const auto layout = frontpanel::layOutTransientMessage(text);
    juce::StringArray lines;
    // Blank lines push the text down: with firstRow 1 the first line of text lands on row 1.
    for (int row = 0; row < layout.firstRow; ++row)
        lines.add({});
    lines.addArray(layout.rows);
    showLines(lines, frontpanel::transientMessageMs(text, durationMs));
}

void PanelLcd::showFailure(const juce::String& heading, const juce::String& error, int ms)
{
    showLines(frontpanel::failureRows(heading, error), frontpanel::transientMessageMs(heading + " " + error, ms));
}

bool PanelLcd::isTransientShowing() const
{
    return mTransient != nullptr && mTransient->isTimerRunning();
}

void PanelLcd::endTransient()
{
    mTransient.reset();
}
} // namespace ovra::ui
