/*
 * Shows a load or import as a card with two faces, progress and then a report, driven by the phase
 * in mState. begin enters the working phase and showReport the report phase; both go through
 * refreshContent, which sets texts and visibility and lays the card out again. A project load is
 * polled by timer from progressSource, while an import moves only when setImportStep is called.
 * Closing works in the report phase alone and ends with onDismissed.
 */
#include "ui/mainview/ProjectLoadDialog.h"

#include "ui/kit/DialogStyle.h"
#include "ui/kit/MachineAssets.h"

#include <algorithm>
#include <cmath>

namespace ovra::ui::mainview
{
namespace
{
constexpr int reportFontHeight = 15;
constexpr int scrollBarThickness = 8;
constexpr int cardHeightWorking = 176;
} // namespace

juce::String describeLoadProgress(const ProjectLoadDialog::LoadState& state)
{
    // Imports report no counts, only a step: 1 reads as sequences, 2 and up as sounds.
    if (state.kind != 0)
        return state.step >= 2 ? "Loading sounds" : "Loading sequences";
    // Until the source gives a total there is nothing to count against. With a total of 12, done 3
    // reads "Loading sounds 3/12", and done 12 falls through to "Rebuilding".
    if (state.total <= 0)
        return "Reading project";
    if (state.done < state.total)
        return "Loading sounds " + juce::String(state.done) + "/" + juce::String(state.total);
    return "Rebuilding";
}

juce::Font ProjectLoadDialog::dialogFont(float height)
{
    // The dialog can be drawn before the machine's own fonts are loaded, so it falls back to the
    // system's sans serif.
    if (MachineAssets::isLoaded())
        return MachineAssets::regularFont(height);
    return juce::Font(juce::Font::getDefaultSansSerifFontName(), "Regular", height);
}

//==============================================================================
ProjectLoadDialog::OutlineButton::OutlineButton()
    : juce::Button("OK")
{
    // The button never takes the keyboard, so keys stay with the dialog, which answers Return and
    // Escape itself.
    setWantsKeyboardFocus(false);
    setMouseClickGrabsKeyboardFocus(false);
}

void ProjectLoadDialog::OutlineButton::paintButton(juce::Graphics& g, bool highlighted, bool down)
{
    const auto outline = juce::Colour(accentColour);
    // The 2 pixel stroke is centred on the edge and reaches 1 pixel outside it, so the inset of
    // 1.5 keeps it from being clipped.
    auto r = getLocalBounds().toFloat().reduced(1.5f);
    r.setSize(std::max(r.getWidth(), 0.0f), std::max(r.getHeight(), 0.0f));
    if (highlighted || down)
    {
        // The cast selects the overload that takes alpha as 0 to 255; the float one expects 0 to
        // 1. Pressed is 0x33, about 20 percent, and hovered 0x1A, about 10.
        g.setColour(outline.withAlpha(static_cast<juce::uint8>(down ? 0x33 : 0x1A)));
        g.fillRoundedRectangle(r, 5.0f);
    }
    g.setColour(outline);
    g.drawRoundedRectangle(r, 5.0f, 2.0f);
    g.setColour(juce::Colour(textColour));
    g.setFont(dialogFont(16.0f));
    g.drawFittedText(getButtonText(), 6, 2, std::max(getWidth() - 12, 0), std::max(getHeight() - 4, 0),
                     juce::Justification::centred, 1, 0.75f);
}

//==============================================================================
int ProjectLoadDialog::ReportLines::rowsForLine(int index, int width) const
{
    // A missing width or line still counts as one row, so the sums below never shrink to nothing
    // before the first layout.
    if (width < 1 || !juce::isPositiveAndBelow(index, lines.size()))
        return 1;
    const auto font = dialogFont(static_cast<float>(reportFontHeight));
    juce::AttributedString text;
    text.append(lines[index], font);
    text.setJustification(juce::Justification::topLeft);
    text.setWordWrap(juce::AttributedString::byWord);
    juce::TextLayout layout;
    layout.createLayout(text, static_cast<float>(width));
    // The quarter row of slack absorbs rounding in the layout height: 2.1 font heights give
    // ceil(1.85), so 2 rows and not 3. Lines needing more than 3 rows are squeezed or shortened
    // when drawn.
    const auto rows = std::ceil(layout.getHeight() / std::max(font.getHeight(), 1.0f) - 0.25f);
    return std::clamp(static_cast<int>(rows), 1, 3);
}

int ProjectLoadDialog::ReportLines::totalRows(int width) const
{
    int rows = 0;
    for (int i = 0; i < lines.size(); ++i)
        rows += rowsForLine(i, width);
    return rows;
}

void ProjectLoadDialog::ReportLines::paint(juce::Graphics& g)
{
    g.setFont(dialogFont(static_cast<float>(reportFontHeight)));
    g.setColour(juce::Colour(textColour));
    int y = 0;
    for (int i = 0; i < lines.size(); ++i)
    {
        // Rows are measured at the component's own width, the same one resized used to set its
        // height, so the last line ends where the component does.
        const int rows = rowsForLine(i, getWidth());
        const auto justification =
            rows == 1 ? juce::Justification::centredLeft : juce::Justification::topLeft;
        g.drawFittedText(lines[i], 0, y, getWidth(), rows * rowHeight, justification, rows, 0.85f);
        y += rows * rowHeight;
    }
}

//==============================================================================
ProjectLoadDialog::ProjectLoadDialog()
    : ModalBox(BoxKind::projectLoad)
{
    setComponentID("projectLoadDialog");
    addAndMakeVisible(mTitle);
    addChildComponent(mOk);
    // Its one button, outlined as the default: Return presses it.
    dialogStyle::setDefaultButton(mOk, true);
    mOk.onClick = [this] { dismiss(); };
    // False keeps ownership here: mLines is a member and the viewport must not delete it.
    mViewport.setViewedComponent(&mLines, false);
    mViewport.setScrollBarsShown(true, false);
    mViewport.setScrollBarThickness(scrollBarThickness);
    const auto card = juce::Colour(cardColour);
    mViewport.getVerticalScrollBar().setColour(juce::ScrollBar::thumbColourId, card.brighter(0.3f));
    mViewport.getVerticalScrollBar().setColour(juce::ScrollBar::trackColourId, card);
    addChildComponent(mViewport);
    setVisible(false);
}

ProjectLoadDialog::~ProjectLoadDialog()
{
    stopTimer();
}

void ProjectLoadDialog::showInFront()
{
    openBox();
}

void ProjectLoadDialog::begin(int kind, const juce::String& subject)
{
    // The source is taken out before the reset and put back after it, so it can be set once
    // through state() and serve later loads. Everything else from the previous run is cleared.
    auto source = std::move(mState.progressSource);
    mState = {};
    mState.progressSource = std::move(source);
    mState.phase = 1;
    mState.kind = kind;
    mState.subject = sanitiseForDisplay(subject);
    refreshContent();
    showInFront();
    // Only a project load is polled; stopping here also ends the polling of an earlier load when
    // an import follows it.
    if (kind == 0)
        startTimer(pollMs);
    else
        stopTimer();
    repaint();
}

void ProjectLoadDialog::showReport(ProjectLoadReport report)
{
    stopTimer();
    mState.phase = 2;
    mState.resultTitle = std::move(report.title);
    mState.lines = std::move(report.lines);
    refreshContent();
    showInFront();
    repaint();
}

void ProjectLoadDialog::setImportStep(int step)
{
    mState.step = step;
    refreshAccessibleText();
    repaint();
}

// The report lines must be in place before resized runs, since it measures them for the card's
// height. It is called directly because the layout depends on the phase, and the dialog's bounds
// may not have changed.
void ProjectLoadDialog::refreshContent()
{
    const bool report = mState.phase == 2;
    mTitle.text = report ? mState.resultTitle : (mState.kind != 0 ? "Importing project" : "Loading project");
    mTitle.repaint();
    mLines.lines = report ? mState.lines : juce::StringArray();
    mLines.repaint();
    mOk.setVisible(report);
    mViewport.setVisible(report);
    refreshAccessibleText();
    resized();
}

void ProjectLoadDialog::refreshAccessibleText()
{
    setTitle(mTitle.text);
    setDescription(mState.phase == 2 ? mState.lines.joinIntoString(". ")
                                     : mState.subject + ". " + describeLoadProgress(mState));
}

void ProjectLoadDialog::dismiss()
{
    // Return and Escape also arrive here during a load, and are ignored until there is a report to
    // close.
    if (mState.phase != 2)
        return;
    stopTimer();
    mState.phase = 0;
    setVisible(false);
    // The callback comes last, with the phase already 0 and the dialog hidden, so it may begin
    // another load without that being undone here.
    if (onDismissed)
        onDismissed();
}

void ProjectLoadDialog::timerCallback()
{
    if (mState.phase != 1)
    {
        stopTimer();
        return;
    }
    if (mState.kind != 0 || !mState.progressSource)
        return;
    const auto [a, b] = mState.progressSource();
    // The source's numbers are forced into 0 <= done <= total, so (7, 5) shows as 5 of 5 and a
    // negative total as 0. An unchanged pair costs no repaint.
    const int total = std::max(b, 0);
    const int done = a < 0 ? 0 : std::min(a, total);
    if (done == mState.done && total == mState.total)
        return;
    mState.done = done;
    mState.total = total;
    refreshAccessibleText();
    repaint(mCard.getIntersection(getLocalBounds()));
}

void ProjectLoadDialog::resized()
{
    // At full size w is 416, the card 400 and its inner width 360. Taking the maximum before each
    // subtraction keeps the widths from going negative in a tiny window.
    const int w = std::min(getWidth(), 416);
    const int cardWidth = std::max(w, 16) - 16;
    const int iw = std::max(w, 56) - 56;
    int cardHeight = cardHeightWorking;
    if (mState.phase == 2)
    {
        const int rows = mLines.totalRows(std::max(w, 16) - 56);
        // The 138 is the space around the list: 66 above it and 72 below for the button. Five rows
        // want 5 * 22 + 138 = 248; 13 rows want 424, are held to 420 and scroll.
        const int wanted = std::max(rows, 1) * rowHeight + 138;
        const int room = std::max(getHeight(), 192) - 32;
        cardHeight = std::min({wanted, room, 420});
    }
    const int x = getWidth() / 2 - cardWidth / 2;
    const int y = getHeight() / 2 - cardHeight / 2;
    mCard = {x, y, cardWidth, cardHeight};
    mTitle.setBounds(x + 20, y + 20, iw, 34);
    if (mState.phase == 2)
    {
        const int bw = std::min(iw, 120);
        mOk.setBounds(x + 20 + iw - bw, y + cardHeight - 54, bw, 34);
        mViewport.setBounds(x + 20, y + 66, iw, cardHeight - 138);
        int linesWidth = iw;
        // When the rows overflow, the lines give up 12 pixels, 8 for the scroll bar and 4 as a
        // gap: 360 becomes 348. Narrower lines may wrap further, so the rows are counted again for
        // the height.
        if (std::max(mLines.totalRows(iw), 1) * rowHeight > mViewport.getHeight())
            linesWidth = std::max(w, 56) - scrollBarThickness - 60;
        mLines.setSize(linesWidth, std::max(mLines.totalRows(linesWidth), 1) * rowHeight);
    }
    else
    {
        mSubjectLine = {x + 20, y + 70, iw, 22};
        mProgressLine = {x + 20, y + 96, iw, 26};
        mBar = {x + 20, y + 134, iw, std::min(cardHeight, 168) - 154};
    }
}

void ProjectLoadDialog::paint(juce::Graphics& g)
{
    g.fillAll(juce::Colour(scrimColour));
    g.setColour(juce::Colour(cardColour));
    g.fillRoundedRectangle(mCard.toFloat(), 8.0f);
    // In the report phase the child components draw the content, so only the scrim and the card
    // are painted here.
    if (mState.phase != 1)
        return;
    const auto text = juce::Colour(textColour);
    g.setColour(text.withAlpha(static_cast<juce::uint8>(0xBF)));
    g.setFont(dialogFont(15.0f));
    g.drawFittedText(mState.subject, mSubjectLine, juce::Justification::centredLeft, 1, 0.85f);
    g.setColour(text);
    g.setFont(dialogFont(16.0f));
    g.drawFittedText(describeLoadProgress(mState), mProgressLine, juce::Justification::centredLeft, 1, 0.85f);

    const auto bar = mBar.toFloat();
    g.setColour(juce::Colour(trackColour));
    g.fillRoundedRectangle(bar, 4.0f);
    float f = 0.0f;
    // An import fills a third of the bar per step, so step 2 stands at two thirds. A load at 3 of
    // 12 gives 0.25, and with no total yet the track stays empty.
    if (mState.kind != 0)
        f = static_cast<float>(mState.step) / 3.0f;
    else if (mState.total >= 1)
        f = static_cast<float>(mState.done) / static_cast<float>(mState.total);
    f = juce::jlimit(0.0f, 1.0f, f);
    const auto accent = juce::Colour(accentColour);
    if (f > 0.0f)
    {
        g.setColour(accent);
        // The fill sits 2 pixels inside the track, hence the 4 taken off. The minimum of 8 leaves
        // a visible 4 pixel stub at the very start; at 0.25 of a 360 pixel bar it is 86 wide.
        g.fillRoundedRectangle(bar.getX() + 2.0f, bar.getY() + 2.0f,
                               std::max(f * bar.getWidth(), 8.0f) - 4.0f, bar.getHeight() - 4.0f, 3.0f);
    }
    g.setColour(accent.withAlpha(static_cast<juce::uint8>(0xCC)));
    g.drawRoundedRectangle(bar, 4.0f, 1.5f);
}
} // namespace ovra::ui::mainview
