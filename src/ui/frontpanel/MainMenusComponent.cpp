/*
 * Shows four sections of menu rows, each headed by a title and a lit button, together with the
 * sample gain knob and its caption. Clicks on buttons and rows go to the navigation manager, and
 * the lamps follow its menuChanged notice; with no manager attached the buttons switch the lamps
 * themselves and row clicks do nothing. Rows are built once in the constructor and afterwards only
 * moved, shown or hidden. The portrait and large-label flags select the arrangement, and resized
 * works out all positions from them and from the size.
 */
#include "ui/frontpanel/MainMenusComponent.h"

#include "controls/ControlAddress.h"
#include "controls/assign/MidiAssignController.h"
#include "ui/kit/MachineAssets.h"
#include "ui/kit/MachinePalette.h"

#include <cmath>

namespace ovra::ui
{
namespace
{
// Indexed by section, 0 to 3, and used to build the component IDs of the buttons and rows.
const char* const sectionKeys[4] = {"setup", "disk", "midi", "sample"};

// A click hands on a row's place in its table, not the number in its text: "10. Multi-Chop" is
// index 0. Reordering a table therefore changes what its rows open.
const char* const setupRows[] = {"10. Multi-Chop", "11. Multi-Pitch",    "12. Multi-Level",
                                 "13. Exit Multi", "14. Filters",        "15. Master FX",
                                 "16. Per-Pad FX", "17. Channel Assign", "18. Envelope",
                                 "19. Truncate",   "20. Delete Sound",   "21. SP-1200 Mode"};
// The longest of the four lists, and the one whose wrapping decides whether the columns take their
// split widths.
const char* const diskRows[] = {
    "1. Save Project", "2. Load Project",    "3. Export Pad",      "4. Record Beat", "5. Export Stems",
    "6. Clear Bank",   "7. Clear All Banks", "8. Clear Seg/Songs", "9. Define Mix",  "10. Select Mix",
    "11. New Project", "12. Import SP-1200", "13. Export SP-1200", "14. Export HFE", "15. Undo History"};
const char* const midiRows[] = {"1. MIDI Assign", "2. Save Mapping", "3. Load Mapping", "4. Clear Mapping",
                                "5. MIDI Sync"};
const char* const sampleRows[] = {"1. Sample Input", "2. Sample File", "3. Set Level", "4. Set Threshold",
                                  "5. Sample Length"};

// The array's length is deduced, so a table can gain rows without a count to keep in step.
template <size_t N>
juce::StringArray rowTexts(const char* const (&texts)[N])
{
    juce::StringArray rows;
    for (const auto* text : texts)
        rows.add(text);
    return rows;
}

constexpr float rowFontHeight = 14.72f;
// Rows shrink their text to their width down to this height, never further.
constexpr float smallestRowFontHeight = 12.0f;
// 1.25 times the row font height (14.72 * 1.25 = 18.4), the same factor the titles take in the
// large and portrait layouts.
constexpr float largeFontHeight = 18.4f;
// The tallest a row becomes; spare height below a list stays empty.
constexpr int rowHeight = 17;
// The lowest row that still holds the row font whole.
constexpr int smallestRowHeight = 15;
constexpr int subColumnGap = 6;
constexpr int columnWidth = 195;
// The columns when the disk list needs two sub-columns: the short MIDI list and the set-up list
// give it the room.
constexpr std::array<int, 3> splitColumnWidths{172, 288, 125};
// Where the set-up and disk rows start right of their column's button.
constexpr int listIndent = 47;

// How a list of rows stands in a height: in how many sub-columns, how many rows each and how
// tall a row is. A list too long for the height at the lowest row height takes more
// sub-columns.
struct ListShape
{
    int subColumns = 1;
    int perColumn = 0;
    int height = 0;
};

// Divides rounding up, so a last, shorter sub-column is counted. With 200 pixels, 15 rows need 15
// * 15 = 225 in one sub-column, so they take two of 8 rows (120), each row min(17, 200 / 8) = 17
// high. 12 rows need 180, stay in one and are 200 / 12 = 16 high. An empty list keeps one
// sub-column and zero height.
ListShape listShape(int count, int available)
{
    ListShape shape;
    if (count <= 0)
        return shape;
    // Stopping at one row per sub-column ends the loop even when there is no height at all, and
    // keeps perColumn at 1 or more for the division below.
    while (shape.subColumns < count &&
           (count + shape.subColumns - 1) / shape.subColumns * smallestRowHeight > available)
        ++shape.subColumns;
    shape.perColumn = (count + shape.subColumns - 1) / shape.subColumns;
    shape.height = juce::jlimit(0, rowHeight, available / shape.perColumn);
    return shape;
}

// The landscape columns: x and width of each of the four.
struct MenuColumns
{
    std::array<int, 4> x{};
    std::array<int, 4> width{};
    std::array<int, 4> trimmed{};
};

// The first three columns take their fixed widths from the left while width remains, and the
// fourth gets the rest: 800 gives 195, 195, 195 and 215, while 400 gives 195, 195, 10 and 0. Both
// sets of fixed widths add up to 585, so in a wide enough component the sample column stays put
// when the disk list splits.
MenuColumns columnsFor(int w, bool diskSplit = false)
{
    MenuColumns columns;
    int left = w;
    int x = 0;
    for (size_t i = 0; i < 4; ++i)
    {
        const int c = i < 3 ? juce::jmin(left, diskSplit ? splitColumnWidths[i] : columnWidth) : left;
        columns.x[i] = x;
        columns.width[i] = c;
        // The column less a 32 pixel gap to its right neighbour, never negative.
        columns.trimmed[i] = juce::jmax(c - 32, 0);
        x += c;
        left -= c;
    }
    return columns;
}
} // namespace

//==============================================================================
MainMenusComponent::ClickableLabel::ClickableLabel(const juce::String& text, int section, int index,
                                                   MainMenusComponent& owner)
    : mText(text)
    , mSection(section)
    , mIndex(index)
    , mOwner(owner)
{
}

void MainMenusComponent::ClickableLabel::mouseEnter(const juce::MouseEvent&)
{
    mHovered = true;
    startTimer(tickMs);
}

void MainMenusComponent::ClickableLabel::mouseExit(const juce::MouseEvent&)
{
    mHovered = false;
    // The timer stops itself once the scale is reached, so leaving has to start it again for the
    // way back.
    startTimer(tickMs);
}

void MainMenusComponent::ClickableLabel::mouseDown(const juce::MouseEvent&)
{
    mOwner.rowClicked(mSection, mIndex);
}

// Moves the scale one step per tick towards the hover or rest size, clamped so that it can't
// overshoot. Reversing halfway simply carries on from the current scale.
void MainMenusComponent::ClickableLabel::timerCallback()
{
    const float target = mHovered ? hoverScale : 1.0f;
    if (target > mScale)
        mScale = juce::jmin(target, mScale + scaleStep);
    else if (target < mScale)
        mScale = juce::jmax(target, mScale - scaleStep);
    if (std::abs(mScale - target) < 0.001f)
    {
        mScale = target;
        stopTimer();
    }
    // A grown row paints beyond its own bounds, so the parent repaints a margin of 4 pixels around
    // it; repainting the row alone would leave traces of the larger text.
    if (auto* parent = getParentComponent())
    {
        const auto area = getBounds().expanded(4).getIntersection(parent->getLocalBounds());
        if (!area.isEmpty())
            parent->repaint(area);
    }
    else
        repaint();
}

std::vector<ovra::ui::FaceLabel> MainMenusComponent::ClickableLabel::faceLabels() const
{
    // In a row lower than the row font, the font shrinks to the row's height. The smallest fitted
    // height drops with it: a row 10 high starts at 10 and has 10, not 12, as its limit.
    const auto font = ovra::ui::MachineAssets::regularFont(juce::jmin(rowFontHeight, (float)getHeight()));
    return {{mText,
             ovra::ui::fontFittedToWidth(font, mText, (float)getWidth(),
                                         juce::jmin(smallestRowFontHeight, font.getHeight())),
             getLocalBounds().toFloat(), juce::Justification::centredLeft, ovra::ui::palette::legend}};
}

void MainMenusComponent::ClickableLabel::paint(juce::Graphics& g)
{
    const bool grown = mScale > 1.001f;
    // Scales about the middle of the left edge, so the text grows to the right and equally up and
    // down while its start stays in line with the other rows.
    if (grown)
        g.addTransform(
            juce::AffineTransform::scale(mScale, mScale, 0.0f, static_cast<float>(getHeight()) / 2.0f));
    // The row's text stays as a picture until its size or the scale it shows at change.
    mLayer.draw(g, grown ? nullptr : this, getLocalBounds(), static_cast<std::uint64_t>(mText.hashCode64()),
                [this](juce::Graphics& row)
                {
                    for (const auto& label : faceLabels())
                        ovra::ui::drawFaceLabel(row, label);
                });
}

//==============================================================================
MainMenusComponent::MainMenusComponent()
{
    setComponentID("mainMenus");
    mItems[0] = rowTexts(setupRows);
    mItems[1] = rowTexts(diskRows);
    mItems[2] = rowTexts(midiRows);
    // Follows the five rows of the table, so its index is 5.
    mItems[2].add("6. Bluetooth MIDI");
    mItems[3] = rowTexts(sampleRows);
    for (auto* title : mTitles)
    {
        title->colour = ovra::ui::palette::legend;
        addAndMakeVisible(*title);
    }
    for (int section = 0; section < 4; ++section)
    {
        auto& button = mSectionButtons[static_cast<size_t>(section)];
        button = std::make_unique<LedButtonComponent>(section == 3 ? ButtonType::Red : ButtonType::Standard);
        button->setComponentID(juce::String("button-") + sectionKeys[section]);
        // The inner button carries the same ID as the component around it.
        button->button.setComponentID(juce::String("button-") + sectionKeys[section]);
        button->onClick = [this, section] { sectionButtonClicked(section); };
        addAndMakeVisible(*button);
    }
    mSampleGainKnob = std::make_unique<KnobComponent>();
    mSampleGainKnob->setComponentID("knob-sample-gain");
    // The knob's value is cut to a whole number before scaling, so 32.9 reports 32 / 64 = 0.5. The
    // callback is looked up at each change and may be set later or left empty.
    mSampleGainKnob->onValueChange = [this]
    {
        if (onSampleGainChanged)
            onSampleGainChanged(static_cast<float>(static_cast<int>(mSampleGainKnob->getValue())) / 64.0f);
    };
    addAndMakeVisible(*mSampleGainKnob);
    for (int section = 0; section < 4; ++section)
    {
        auto& rows = mRows[static_cast<size_t>(section)];
        rows.clear();
        const auto& texts = mItems[static_cast<size_t>(section)];
        for (int index = 0; index < texts.size(); ++index)
        {
            auto row = std::make_unique<ClickableLabel>(texts[index], section, index, *this);
            row->setComponentID("label-" + juce::String(sectionKeys[section]) + "-" + juce::String(index));
            row->setMouseCursor(juce::MouseCursor::PointingHandCursor);
            // Lets the hover growth draw outside the row's bounds.
            row->setPaintingIsUnclipped(true);
            addAndMakeVisible(*row);
            rows.push_back(std::move(row));
        }
    }
}

MainMenusComponent::~MainMenusComponent()
{
    // Leaves the manager's listener list, so an attached manager must still exist here or have
    // been detached with null before.
    setMenuNavigationManager(nullptr);
}

// Leaves the old manager before joining the new one, then shows the new one's current menu at
// once, since no notice comes for a menu opened earlier. Null only detaches; the lamps stay as
// they are.
void MainMenusComponent::setMenuNavigationManager(frontpanel::MenuNavigationManager* navigation)
{
    if (mMenuManager != nullptr)
        mMenuManager->removeListener(this);
    mMenuManager = navigation;
    if (mMenuManager != nullptr)
    {
        mMenuManager->addListener(this);
        menuChanged(mMenuManager->getCurrentMenu());
    }
}

void MainMenusComponent::setMidiAssignController(ovra::MidiAssignController& controller)
{
    using ovra::ControlAddress;
    using ovra::ControlFamily;
    // Button addresses count from 1, so sections 0 to 3 become buttons 1 to 4.
    for (int section = 0; section < 4; ++section)
        if (auto* button = mSectionButtons[static_cast<size_t>(section)].get())
            button->button.setAssignTarget(&controller,
                                           ControlAddress::positional(ControlFamily::button, section + 1));
    if (mSampleGainKnob != nullptr)
        mSampleGainKnob->setAssignTarget(&controller, ControlAddress::positional(ControlFamily::knob, 2));
}

// With a manager the lamps aren't touched here; they change when menuChanged arrives. Menu ids are
// the section plus 1, as menuChanged assumes in reverse.
void MainMenusComponent::sectionButtonClicked(int section)
{
    if (mMenuManager != nullptr)
        return mMenuManager->openMenu(static_cast<frontpanel::MenuNavigationManager::MenuId>(section + 1));
    // Read before all lamps are cleared, so that pressing a lit button leaves it dark instead of
    // lighting it again.
    const bool wasLit = mSectionButtons[static_cast<size_t>(section)]->led->isLit();
    for (auto& button : mSectionButtons)
        button->led->setLit(false);
    if (!wasLit)
        mSectionButtons[static_cast<size_t>(section)]->led->setLit(true);
}

void MainMenusComponent::rowClicked(int section, int index)
{
    if (mMenuManager != nullptr)
        mMenuManager->openMenuAt(section, index);
}

void MainMenusComponent::menuChanged(frontpanel::MenuNavigationManager::MenuId menu)
{
    for (auto& button : mSectionButtons)
        button->led->setLit(false);
    // The range check keeps the index within 0 to 3; for a menu outside the four sections all
    // lamps stay dark.
    if (menu >= frontpanel::MenuNavigationManager::setupMenu &&
        menu <= frontpanel::MenuNavigationManager::sampleMenu)
        mSectionButtons[static_cast<size_t>(menu - 1)]->led->setLit(true);
}

//==============================================================================
void MainMenusComponent::applyTitleScale(float scale)
{
    for (auto* title : mTitles)
        if (title->textScale != scale)
        {
            title->textScale = scale;
            title->repaint();
        }
}

void MainMenusComponent::showRows(bool shown)
{
    for (auto& rows : mRows)
        for (auto& row : rows)
            row->setVisible(shown);
}

void MainMenusComponent::setPortraitLayout(bool portrait)
{
    if (portrait == mPortrait)
        return;
    mPortrait = portrait;
    if (portrait)
    {
        applyTitleScale(1.25f);
        showRows(false);
    }
    else
    {
        // Leaving portrait goes back to whichever landscape label size is set: large labels mean
        // scaled titles and no rows.
        applyTitleScale(mLargeLabels ? 1.25f : 1.0f);
        showRows(!mLargeLabels);
    }
    // Called directly because the arrangement changes here even though the component's size may
    // not.
    resized();
    repaint();
}

void MainMenusComponent::setLabelScale(bool large)
{
    if (large == mLargeLabels)
        return;
    mLargeLabels = large;
    applyTitleScale(large ? 1.25f : 1.0f);
    showRows(!large);
    resized();
    repaint();
}

void MainMenusComponent::resized()
{
    const int w = getWidth();
    const int h = getHeight();
    if (mPortrait)
    {
        // Portrait places everything at fixed offsets from the left or right edge and returns
        // before the rows are laid out, as they are hidden.
        const juce::Rectangle<int> titles[4] = {
            {0, 0, 92, 40}, {0, 128, 92, 40}, {w - 92, 0, 92, 40}, {w - 92, 128, 92, 40}};
        const juce::Rectangle<int> buttons[4] = {
            {24, 44, 44, 66}, {24, 172, 44, 66}, {w - 68, 44, 44, 66}, {w - 68, 172, 44, 66}};
        for (size_t i = 0; i < 4; ++i)
        {
            mTitles[i]->setBounds(titles[i]);
            mSectionButtons[i]->setBounds(buttons[i]);
        }
        mSampleGainKnob->setBounds(w - 67, 242, 42, 42);
        return;
    }
    const int titleHeight = mLargeLabels ? 40 : 34;
    const int buttonWidth = mLargeLabels ? 44 : 33;
    const int buttonHeight = mLargeLabels ? 66 : 56;
    const int rowsTop = juce::jmin(h, 42);
    const int lowerTop = rowsTop + juce::jmin(h - rowsTop, 62);
    // The set-up and disk lists stand beside their buttons, in one row height; when the disk
    // list needs two sub-columns, the columns make room for them.
    auto setupShape = listShape(rowCount(0), h - rowsTop);
    auto diskShape = listShape(rowCount(1), h - rowsTop);
    // The lower of the two heights serves both lists so their lines stay level: 16 for set-up and
    // 17 for disk gives 16 for both.
    const int listRowHeight = juce::jmin(setupShape.height, diskShape.height);
    setupShape.height = diskShape.height = listRowHeight;
    const bool split = !mLargeLabels && diskShape.subColumns > 1;
    const auto columns = columnsFor(w, split);
    const int y0 = juce::jmin(h, titleHeight + 8);
    std::array<int, 4> slots{};
    for (size_t i = 0; i < 4; ++i)
    {
        const int t = columns.trimmed[i];
        mTitles[i]->setBounds(columns.x[i], 0, t, juce::jmin(h, titleHeight));
        // The button is centred in a slot 10 pixels wider than itself, 5 in from the column's
        // edge. In a narrower column the slot shrinks but the button keeps its size, so its offset
        // turns negative.
        slots[i] = juce::jmin(t, buttonWidth + 10);
        mSectionButtons[i]->setBounds(columns.x[i] + (slots[i] - buttonWidth) / 2,
                                      y0 + (juce::jmin(h - y0, buttonHeight) - buttonHeight) / 2, buttonWidth,
                                      buttonHeight);
    }
    if (mLargeLabels)
        mSampleGainKnob->setBounds(columns.x[3] + juce::jmin(juce::jmax(columns.width[3], 32), 92) - 25,
                                   juce::jmin(h, 48), 46, 46);
    else
    {
        // Centres the 60 pixel knob in the right half of the space beside the button. At width 800
        // the column starts at 585, its slot is 43 and 140 remain, so the knob stands at 585 + 43
        // + 70 + 5 = 703.
        const int rem = columns.trimmed[3] - slots[3];
        mSampleGainKnob->setBounds(columns.x[3] + slots[3] + rem / 2 + (rem - rem / 2 - 60) / 2,
                                   y0 + juce::jmin(h - y0, 62) - 50, 60, 60);
    }
    const auto stack =
        [](std::vector<std::unique_ptr<ClickableLabel>>& rows, int x, int width, int top, ListShape shape)
    {
        const int subWidth =
            juce::jmax(0, (width - subColumnGap * (shape.subColumns - 1)) / juce::jmax(shape.subColumns, 1));
        for (size_t index = 0; index < rows.size(); ++index)
        {
            // Rows fill one sub-column from top to bottom before the next: with 8 per sub-column,
            // index 9 is the second line of the second. The minimum of 1 guards the division for
            // an empty list's shape.
            const int column = static_cast<int>(index) / juce::jmax(shape.perColumn, 1);
            const int line = static_cast<int>(index) % juce::jmax(shape.perColumn, 1);
            rows[index]->setBounds(x + column * (subWidth + subColumnGap), top + line * shape.height,
                                   subWidth, shape.height);
        }
    };
    for (size_t i = 0; i < 2; ++i)
    {
        const int k = juce::jmax(columns.width[i], 32);
        // In a column at least 75 wide the rows start 47 in. Unsplit at 195 they are 195 - 75 - 4
        // = 116 wide; split, the disk column's 288 leaves 288 - 47 - 4 = 237 for both sub-columns
        // and their gap.
        const int l = juce::jmin(k, listIndent + 28);
        // Split, the lists run on to their column's edge.
        const int width = split ? k - listIndent - 4 : k - l - 4;
        stack(mRows[i], columns.x[i] + l - 28, juce::jmax(width, 0), rowsTop,
              i == 0 ? setupShape : diskShape);
    }
    // The MIDI and sample lists stand under their buttons; the sample rows end before the knob.
    const int midiWidth = split ? juce::jmax(columns.width[2] - 4, 0) : columns.trimmed[2];
    stack(mRows[2], columns.x[2], midiWidth, lowerTop, listShape(rowCount(2), h - lowerTop));
    // Reads the knob's position, so the knob has to be placed before this point.
    const int sampleWidth =
        mLargeLabels ? columns.trimmed[3] / 2 : juce::jmax(mSampleGainKnob->getX() - columns.x[3] - 4, 0);
    stack(mRows[3], columns.x[3], sampleWidth, lowerTop, listShape(rowCount(3), h - lowerTop));
}

// Keeps the caption centred under the knob in each layout, so its offsets must change along with
// those in resized.
juce::Rectangle<int> MainMenusComponent::gainCaptionArea() const
{
    if (mPortrait)
        return {getWidth() - 92, 284, 92, 22};
    if (mLargeLabels)
    {
        // Large labels never split the columns, so the unsplit widths match what resized used.
        const auto columns = columnsFor(getWidth());
        return {columns.x[3] + juce::jmin(juce::jmax(columns.width[3], 32), 92) - 32,
                juce::jmin(getHeight(), 48) + 46, 60, 20};
    }
    // Taken from the knob's bounds, so it is right only after resized has placed the knob; the
    // caption starts 4 pixels below it.
    const auto knob = mSampleGainKnob->getBounds();
    return {knob.getX(), knob.getY() + 64, 60, 17};
}

std::vector<ovra::ui::FaceLabel> MainMenusComponent::faceLabels() const
{
    const bool large = mPortrait || mLargeLabels;
    const auto justification =
        mLargeLabels && !mPortrait ? juce::Justification::centred : juce::Justification::centredTop;
    return {{"Gain", ovra::ui::MachineAssets::regularFont(large ? largeFontHeight : rowFontHeight),
             gainCaptionArea().toFloat(), justification, ovra::ui::palette::legend}};
}

void MainMenusComponent::paint(juce::Graphics& g)
{
    // Only the gain caption is drawn here; titles, buttons, rows and knob are child components
    // that paint themselves.
    for (const auto& label : faceLabels())
        ovra::ui::drawFaceLabel(g, label);
}
} // namespace ovra::ui
