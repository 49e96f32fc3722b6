/*
 * Builds the section's buttons and lamps, lays them out in horizontal bands and paints the words
 * around them. A press on the song/segment button only asks the screen mode manager to toggle; the
 * lamps follow when modeChanged comes back. Layout runs from metrics, which picks the sizes for
 * the arrangement, through resized, which stores the resulting rows in mRows, to faceLabels, which
 * places the words from those rows. A change of arrangement therefore has to run resized before
 * the next paint.
 */
#include "ui/face/ProgrammingComponent.h"

#include "controls/ControlAddress.h"
#include "controls/assign/MidiAssignController.h"
#include "frontpanel/FrontPanelListeners.h"
#include "ui/kit/MachineAssets.h"
#include "ui/kit/MachinePalette.h"
#include "ui/kit/SectionTitleScale.h"

using ovra::frontpanel::moveFrontPanelListener;

namespace ovra::ui
{
namespace
{
// This table and the two word tables share one index, which is also what the press callbacks
// report and what is added to firstProgrammingSlot. Index 3, for example, is
// "button-edit-timesig", "Edit" over "Time Sig", and slot 24. Reordering one table means
// reordering them all.
constexpr const char* programmingButtonIds[ProgrammingComponent::numButtons] = {
    "button-trigger-metronome", "button-repeat-swing", "button-subsong-copy",   "button-edit-timesig",
    "button-insert-seglength",  "button-delete-erase", "button-tempo-quantize", "button-mix-undo"};
constexpr const char* upperWords[ProgrammingComponent::numButtons] = {"Trigger", "Repeat", "Subsong", "Edit",
                                                                      "Insert",  "Delete", "Tempo",   "Mix"};
constexpr const char* lowerWords[ProgrammingComponent::numButtons] = {
    "Metronome", "Swing", "Copy", "Time Sig", "Seg Length", "Erase", "Quantize", "Undo"};
constexpr int songSegmentSlot = 20;
constexpr int firstProgrammingSlot = 21;
} // namespace

ProgrammingComponent::ProgrammingComponent()
{
    setComponentID("programming");
    for (int i = 0; i < numButtons; ++i)
        mLabels[static_cast<std::size_t>(i)] = {upperWords[i], lowerWords[i]};
    mTitle.colour = ovra::ui::palette::legend;
    addAndMakeVisible(mTitle);

    mSongSegmentButton = std::make_unique<ButtonComponent>(ButtonType::Standard);
    mSongSegmentButton->setComponentID("button-song-segment");
    mSongSegmentButton->onPress = [this]
    {
        // The lamps are left alone here, so they cannot show a mode the manager has not announced.
        if (mScreenModeManager != nullptr)
            mScreenModeManager->toggleMode();
    };
    addAndMakeVisible(*mSongSegmentButton);

    mSongLed = std::make_unique<LedIndicatorComponent>();
    mSegmentLed = std::make_unique<LedIndicatorComponent>();
    for (auto* led : {mSongLed.get(), mSegmentLed.get()})
    {
        led->setSize(12, 12);
        // The lamps let mouse events through, so helpTargetAt finds them by position instead.
        led->setInterceptsMouseClicks(false, false);
        addAndMakeVisible(*led);
    }
    mSongLed->setComponentID("led-song");
    mSegmentLed->setComponentID("led-segment");
    // Matches what modeChanged shows for any mode but song mode, so one lamp is lit even before a
    // manager is set.
    mSegmentLed->setLit(true);

    for (int i = 0; i < numButtons; ++i)
    {
        auto button = std::make_unique<ButtonComponent>(ButtonType::Standard);
        button->setComponentID(programmingButtonIds[i]);
        button->onPress = [this, i]
        {
            // The callback is looked up at the moment of the press, so the face may install or
            // replace it after construction.
            if (onButtonPressed)
                onButtonPressed(i);
        };
        button->onRelease = [this, i]
        {
            if (onButtonReleased)
                onButtonReleased(i);
        };
        addAndMakeVisible(*button);
        mButtons[static_cast<std::size_t>(i)] = std::move(button);
    }
}

ProgrammingComponent::~ProgrammingComponent()
{
    // Without this the manager would keep a pointer to a destroyed listener. It also means that a
    // manager must outlive this component or be replaced through setScreenModeManager first.
    if (mScreenModeManager != nullptr)
        mScreenModeManager->removeListener(this);
}

void ProgrammingComponent::setScreenModeManager(frontpanel::ScreenModeManager* manager)
{
    moveFrontPanelListener(mScreenModeManager, manager, this);
    // With a null manager the lamps keep their last state and onSongModeChanged is not called.
    if (manager != nullptr)
        modeChanged(manager->mode);
}

void ProgrammingComponent::modeChanged(int mode)
{
    const bool song = mode == frontpanel::ScreenModeManager::songMode;
    mSongLed->setLit(song);
    mSegmentLed->setLit(!song);
    if (onSongModeChanged)
        onSongModeChanged(song);
}

void ProgrammingComponent::setPortraitLayout(bool portrait)
{
    // A false result ends the call with no new layout. Otherwise resized is called by hand,
    // because the metrics change with the arrangement even when the component's size does not.
    if (!mArrangement.setPortrait(portrait, mTitle))
        return;
    // Portrait has a left column of width 0, which leaves no room for the song/segment button and
    // its lamps.
    mSongSegmentButton->setVisible(!portrait);
    mSongLed->setVisible(!portrait);
    mSegmentLed->setVisible(!portrait);
    resized();
    repaint();
}

void ProgrammingComponent::setLabelScale(bool large)
{
    if (!mArrangement.setLargeLabels(large, mTitle))
        return;
    resized();
    repaint();
}

void ProgrammingComponent::setMidiAssignController(ovra::MidiAssignController& controller)
{
    using ovra::ControlAddress;
    using ovra::ControlFamily;
    if (mSongSegmentButton != nullptr)
        mSongSegmentButton->setAssignTarget(
            &controller, ControlAddress::positional(ControlFamily::button, songSegmentSlot));
    // Slots run from 21 for Trigger to 28 for Mix, directly after the song/segment button's 20.
    for (int i = 0; i < numButtons; ++i)
        if (auto& button = mButtons[static_cast<std::size_t>(i)]; button != nullptr)
            button->setAssignTarget(
                &controller, ControlAddress::positional(ControlFamily::button, firstProgrammingSlot + i));
}

ovra::ui::HelpTarget ProgrammingComponent::helpTargetAt(juce::Point<int> point) const
{
    return LedIndicatorComponent::findLedAt(*this, point);
}

ProgrammingComponent::Metrics ProgrammingComponent::metrics() const
{
    // Portrait is tested first, so it wins over large labels. The values follow the field order of
    // Metrics. The bands add up to a height of 130 in portrait, 138 with large labels and 126
    // otherwise; a lower component squeezes the bottom bands first.
    const int landscapeWidth = juce::jmax(0, getWidth() - 32);
    if (mArrangement.portrait)
        return {getWidth(), 2, 40, 4, 19, 44, 42, 4, 0, 15.5f};
    if (mArrangement.largeLabels)
        return {landscapeWidth, 2, 40, 4, 22, 44, 42, 6, 105, 18.4f};
    // The left column holds the song/segment key, its lamps and the whole word "Segment".
    return {landscapeWidth, 4, 34, 10, 18, 33, 32, 10, 120, 14.72f};
}

void ProgrammingComponent::resized()
{
    const auto m = metrics();
    int y = 0;
    // Every band takes what it wants of the height that is left.
    const auto band = [this, &y](int wanted)
    {
        // Once the height is used up, further bands get 0 rather than a negative height. In the
        // normal layout at height 120, the lower words start at 108 and get 12 of their 18 pixels.
        const int taken = juce::jmin(wanted, juce::jmax(0, getHeight() - y));
        const int top = y;
        y += taken;
        return std::pair<int, int>{top, taken};
    };

    // The calls must stay in order from top to bottom, since each one moves y on. The margins'
    // results are dropped, but the calls still reserve their space.
    band(m.topMargin);
    const auto [titleY, titleHeight] = band(m.titleHeight);
    mTitle.setBounds(0, titleY, m.contentWidth, titleHeight);
    band(m.gapBelowTitle);
    const auto [upperY, upperHeight] = band(m.labelRowHeight);
    const auto [buttonRowY, buttonRowHeight] = band(m.buttonHeight + m.buttonRowExtra);
    const auto [lowerY, lowerHeight] = band(m.labelRowHeight);
    const int buttonY = buttonRowY + (buttonRowHeight - m.buttonHeight) / 2;

    mRows.upperY = upperY;
    mRows.upperHeight = upperHeight;
    mRows.lowerY = lowerY;
    mRows.lowerHeight = lowerHeight;
    mRows.leftColumn = juce::jmin(m.contentWidth, m.leftColumnWidth);
    // Each part is capped by what is left of the left column. Normally its 120 pixels split into
    // 43 for the button, 20 for the lamps and 57 for the words; in portrait all three are 0.
    mRows.songArea = juce::jmin(m.buttonWidth + 10, mRows.leftColumn);
    mRows.lampColumn = juce::jmin(20, mRows.leftColumn - mRows.songArea);

    mSongSegmentButton->setBounds((mRows.songArea - m.buttonWidth) / 2, buttonY, m.buttonWidth,
                                  m.buttonHeight);
    const int lampX = mRows.songArea + (mRows.lampColumn - 12) / 2;
    mSongLed->setBounds(lampX, upperY + (upperHeight - 12) / 2, 12, 12);
    mSegmentLed->setBounds(lampX, lowerY + (lowerHeight - 12) / 2, 12, 12);

    // Whole-pixel division can leave up to 7 pixels unused at the right. At component width 952
    // the content is 920 wide, so each column gets (920 - 120) / 8 = 100.
    const int columnWidth = (m.contentWidth - mRows.leftColumn) / numButtons;
    int x = mRows.leftColumn;
    for (auto& button : mButtons)
    {
        const int width = juce::jmin(columnWidth, m.contentWidth - x);
        button->setBounds(x + (width - m.buttonWidth) / 2, buttonY, m.buttonWidth, m.buttonHeight);
        x += width;
    }
}

juce::String ProgrammingComponent::lowerLabelShown(int index) const
{
    // An index out of range is clamped, so 9 gives the last label, "Undo". The short form depends
    // on an exact match with the text in lowerWords, so the two must change together.
    const auto& label = mLabels[static_cast<std::size_t>(juce::jlimit(0, numButtons - 1, index))].second;
    return mArrangement.portrait && label == "Seg Length" ? juce::String("SegLen") : label;
}

std::vector<ovra::ui::FaceLabel> ProgrammingComponent::faceLabels() const
{
    const auto m = metrics();
    const auto font = ovra::ui::MachineAssets::regularFont(m.fontHeight);
    std::vector<ovra::ui::FaceLabel> labels;
    // Each word shrinks to its box when it must, to no less than 0.7 of the height (0.8 in the
    // normal layout).
    const float smallest = (mArrangement.portrait || mArrangement.largeLabels ? 0.7f : 0.8f) * m.fontHeight;
    const auto add =
        [&](const juce::String& text, juce::Rectangle<int> box, juce::Justification justification)
    {
        labels.push_back({text, ovra::ui::fontFittedToWidth(font, text, (float)box.getWidth(), smallest),
                          box.toFloat(), justification, ovra::ui::palette::legend});
    };

    if (!mArrangement.portrait)
    {
        // The words take what the button and lamps leave of the left column: in the normal layout
        // x = 63 and a width of 57.
        const int x = mRows.songArea + mRows.lampColumn;
        const int width = mRows.leftColumn - mRows.songArea - mRows.lampColumn;
        add("Song", {x, mRows.upperY, width, mRows.upperHeight}, juce::Justification::centredLeft);
        add("Segment", {x, mRows.lowerY, width, mRows.lowerHeight}, juce::Justification::centredLeft);
    }

    // Repeats the column arithmetic of resized; if the two differ, the words no longer stand
    // centred over and under their buttons.
    const int columnWidth = (m.contentWidth - mRows.leftColumn) / numButtons;
    int x = mRows.leftColumn;
    for (int i = 0; i < numButtons; ++i)
    {
        const int width = juce::jmin(columnWidth, m.contentWidth - x);
        add(mLabels[static_cast<std::size_t>(i)].first, {x, mRows.upperY, width, mRows.upperHeight},
            juce::Justification::centred);
        add(lowerLabelShown(i), {x, mRows.lowerY, width, mRows.lowerHeight}, juce::Justification::centred);
        x += width;
    }
    return labels;
}

void ProgrammingComponent::paint(juce::Graphics& g)
{
    // Draws the very list that faceLabels hands to other callers, so what they read matches what
    // is painted.
    for (const auto& label : faceLabels())
        ovra::ui::drawFaceLabel(g, label);
}
} // namespace ovra::ui
