#pragma once

#include "frontpanel/PageRows.h"

#include <juce_core/juce_core.h>

#include <functional>
#include <memory>

namespace ovra::frontpanel
{
struct PromptRows;
} // namespace ovra::frontpanel

namespace ovra::ui
{
class LCDDisplayComponent;

// The alignments of LCDDisplayComponent::setLine.
inline constexpr int lcdLeft = 0;
inline constexpr int lcdCentre = 1;
inline constexpr int lcdRight = 2;

// The front panel's LCD as its pages write it: a page of rows, the rows of a list, centred
// prompt rows with their cursor, and transient messages that stand for their time and then give
// way to whatever the panel draws (onTransientEnd). Message thread only.
class PanelLcd
{
public:
    // How long a message stands unless its page says otherwise.
    static constexpr int messageMs = 1500;

    explicit PanelLcd(LCDDisplayComponent& lcd);
    ~PanelLcd();

    // Told when a transient message's time is up.
    std::function<void()> onTransientEnd;

    LCDDisplayComponent& display() noexcept { return mLcd; }

    // Clears the rows and stops the cursor's blinking.
    void clear();
    // Clears the LCD and writes the rows that have text.
    void writeRows(const frontpanel::PageRows& rows);
    // Clears the LCD and writes the lines that have text centred (at most four).
    void writeCentred(const juce::StringArray& lines);
    // Four centred rows and the blinking cursor a prompt gives.
    void writePrompt(const frontpanel::PromptRows& page);
    // Rows 1 to 3 of a list page (the selected entry marked), left aligned.
    void writeListRows(const juce::StringArray& entries, int selected, int top);

    // The lines centred until durationMs have passed.
    void showLines(const juce::StringArray& lines, int durationMs);
    // A message laid out over the rows, standing at least durationMs (longer texts longer).
    void showMessage(const juce::String& text, int durationMs);
    // The heading and the error broken over the rows below it, standing at least ms (a longer
    // error long enough to read).
    void showFailure(const juce::String& heading, const juce::String& error, int ms);
    bool isTransientShowing() const;
    // Drops a standing transient message without telling onTransientEnd.
    void endTransient();

private:
    class TransientTimer;

    LCDDisplayComponent& mLcd;
    std::unique_ptr<TransientTimer> mTransient;

    JUCE_DECLARE_WEAK_REFERENCEABLE(PanelLcd)
};
} // namespace ovra::ui
