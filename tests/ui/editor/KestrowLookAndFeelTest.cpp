/*
 * Checks the look's colours, fonts and measures in two ways: by calling its functions with plain
 * values, and by rendering two boards of real JUCE components and reading single pixels back. Each
 * board owns its look, sets it on itself so that the children inherit it, and lays everything out
 * in its constructor, so a test only has to build the board and render it. The button test
 * converts its sample points from each button's own coordinates, while the field test uses points
 * worked out by hand from the board's bounds, which must change along with that layout.
 */
#include "framework/KestrowLookAndFeel.h"
#include "framework/KestrowFonts.h"
#include "framework/KestrowPalette.h"
#include "support/ComponentSnapshot.h"

#include <gtest/gtest.h>

namespace
{
using ovra::test::ComponentSnapshot;
using qoru::ui::KestrowLookAndFeel;

// A row of real text buttons in the look, on the panel colour.
class KestrowButtonBoard : public juce::Component
{
public:
    KestrowButtonBoard()
    {
        setLookAndFeel(&look);
        for (auto* button : {&plain, &hovered, &down, &toggled, &disabled, &panelHovered, &panelDown})
        {
            button->setButtonText("Kestrow");
            addAndMakeVisible(*button);
        }
        panelHovered.setColour(juce::TextButton::buttonColourId, qoru::ui::palette::panel);
        panelDown.setColour(juce::TextButton::buttonColourId, qoru::ui::palette::panel);
        toggled.setClickingTogglesState(true);
        toggled.setToggleState(true, juce::dontSendNotification);
        disabled.setEnabled(false);
        // The state is set directly, with no mouse involved, so a single image can hold the
        // hovered and pressed looks side by side.
        hovered.setState(juce::Button::buttonOver);
        panelHovered.setState(juce::Button::buttonOver);
        down.setState(juce::Button::buttonDown);
        panelDown.setState(juce::Button::buttonDown);
        setSize(7 * 90, 40);
        int x = 0;
        // Children come back in the order they were added, so each button has a 90 pixel slot, 80
        // for itself and 10 of gap: plain starts at 0, hovered at 90, toggled at 270. The seven
        // slots fill the 630 pixel width.
        for (auto* button : getChildren())
        {
            button->setBounds(x, 5, 80, 30);
            x += 90;
        }
    }
    // The Component base is destroyed after the members, so without this it would still refer to
    // the look when the look goes, which JUCE asserts against.
    ~KestrowButtonBoard() override { setLookAndFeel(nullptr); }
    void paint(juce::Graphics& g) override { g.fillAll(qoru::ui::palette::background); }

    // Declared before the buttons so that it is destroyed after them, as they draw with it through
    // their parent.
    KestrowLookAndFeel look;
    juce::TextButton plain, hovered, down, toggled, disabled, panelHovered, panelDown;
};

TEST(KestrowLookAndFeel, ButtonsGetTheirStateColoursAndThinOutline)
{
    KestrowButtonBoard board;
    const auto image = ComponentSnapshot::renderAndWrite(board, "kestrow-buttons");
    // A point inside each button clear of its text.
    const auto fillOf = [&](juce::Component& button)
    { return ComponentSnapshot::colourAt(image, board.getLocalPoint(&button, juce::Point<int>(4, 4))); };
    EXPECT_EQ(fillOf(board.plain).getARGB(), 0xFF333333u);
    EXPECT_EQ(fillOf(board.hovered).getARGB(), 0xFF4D4D4Du);
    EXPECT_EQ(fillOf(board.down).getARGB(), 0xFF2796DDu);
    // A toggled text button passes its on colour (the accent), which brightens.
    EXPECT_EQ(fillOf(board.toggled).getARGB(),
              KestrowLookAndFeel::buttonFill(qoru::ui::palette::accent, false, true, true).getARGB());
    // The same results as for base 0xFF262626 in StateFillsFollowTheirRules: a pressed panel
    // button turns a lighter grey, not the accent as the plain one does.
    EXPECT_EQ(fillOf(board.panelHovered).getARGB(), 0xFF424242u);
    EXPECT_EQ(fillOf(board.panelDown).getARGB(), 0xFF4A4A4Au);
    // Disabled: greyed toward surface, paler outline than an enabled button's.
    const auto disabledFill = fillOf(board.disabled);
    EXPECT_NEAR(disabledFill.getBrightness(), qoru::ui::palette::surface.getBrightness(), 0.02f);
    // Half-way down the left side of a 30 pixel high button, in its first column, where the
    // outline runs clear of the corners.
    const auto enabledEdge =
        ComponentSnapshot::colourAt(image, board.getLocalPoint(&board.plain, juce::Point<int>(0, 15)));
    const auto disabledEdge =
        ComponentSnapshot::colourAt(image, board.getLocalPoint(&board.disabled, juce::Point<int>(0, 15)));
    EXPECT_GT(enabledEdge.getBrightness(), disabledEdge.getBrightness());
}

TEST(KestrowLookAndFeel, StateFillsFollowTheirRules)
{
    struct Case
    {
        juce::uint32 base;
        bool highlighted, downOrOn, enabled;
        juce::uint32 expected;
    };
    // Hovering lightens the base: 0x33 goes to 0x4D (51 to 77) and 0x26 to 0x42 (38 to 66).
    // Pressing depends on the base: surface is replaced by the accent, while 0x26 only lightens
    // further, to 0x4A (74).
    const Case cases[] = {
        {0x00000000, false, false, true, 0xFF333333}, // transparent reads as surface
        {0x00000000, false, true, true, 0xFF2796DD},  // pressed surface turns accent
        {0xFF333333, true, false, true, 0xFF4D4D4D},  {0xFF262626, true, false, true, 0xFF424242},
        {0xFF262626, false, true, true, 0xFF4A4A4A},
    };
    for (const auto& c : cases)
        EXPECT_EQ(KestrowLookAndFeel::buttonFill(juce::Colour(c.base), c.highlighted, c.downOrOn, c.enabled)
                      .getARGB(),
                  c.expected)
            << std::hex << c.base;
    // The accent's saturation is (221 - 39) / 221, about 0.82, so once disabled it has to fall
    // below about 0.41.
    const auto greyed = KestrowLookAndFeel::buttonFill(juce::Colour(0xFF2796DD), false, false, false);
    EXPECT_LT(greyed.getSaturation(), juce::Colour(0xFF2796DD).getSaturation() * 0.5f);
}

TEST(KestrowLookAndFeel, FontsFollowTheButtonHeightAndTheLabelFamily)
{
    KestrowLookAndFeel look;
    juce::TextButton button;
    // The font grows with the button between two limits: a height of 80 gets no more than 40 does,
    // and 10 no less than 20 does.
    const std::pair<int, float> heights[] = {{20, 12.0f}, {30, 15.0f}, {40, 18.0f}, {80, 18.0f}, {10, 12.0f}};
    for (const auto& [height, font] : heights)
        EXPECT_FLOAT_EQ(look.getTextButtonFont(button, height).getHeight(), font) << height;
    EXPECT_EQ(look.getTextButtonFont(button, 30).getTypefaceName(),
              qoru::ui::kestrowFont(15.0f).getTypefaceName());
    // Guards the comparison above, which would also hold if both sides had fallen back to the
    // default sans-serif.
    EXPECT_NE(qoru::ui::kestrowFont(15.0f).getTypefaceName(), juce::Font::getDefaultSansSerifFontName());
    EXPECT_TRUE(qoru::ui::kestrowBoldFont(18.0f).getTypefacePtr() !=
                qoru::ui::kestrowFont(18.0f).getTypefacePtr());
    // A null typeface still yields a font, and the requested height of 0.2 is raised to 1.
    EXPECT_FLOAT_EQ(qoru::ui::fontFromTypeface(nullptr, 0.2f).getHeight(), 1.0f);

    juce::Label plain("plain", "x");
    plain.setFont(juce::Font(13.0f));
    // A label font that names no family gets the look's own at the same height; one that names a
    // family, as below, keeps it.
    EXPECT_EQ(look.getLabelFont(plain).getTypefaceName(), qoru::ui::kestrowFont(13.0f).getTypefaceName());
    EXPECT_FLOAT_EQ(look.getLabelFont(plain).getHeight(), 13.0f);
    juce::Label chosen("chosen", "x");
    chosen.setFont(juce::Font("DejaVu Serif", 13.0f, juce::Font::plain));
    EXPECT_EQ(look.getLabelFont(chosen).getTypefaceName(), "DejaVu Serif");
}

TEST(KestrowLookAndFeel, MenusAndComboBoxesKeepTheirMeasures)
{
    KestrowLookAndFeel look;
    int width = 0, height = 0;
    look.getIdealPopupMenuItemSize("Drum Grid", false, 20, width, height);
    EXPECT_EQ(height, 34);
    int separatorWidth = 0, separatorHeight = 0;
    // The qualified name calls the base class's version past any override, which gives the
    // separator height that the look has to leave unchanged.
    look.juce::LookAndFeel_V4::getIdealPopupMenuItemSize("", true, 20, separatorWidth, separatorHeight);
    int ownWidth = 0, ownHeight = 0;
    look.getIdealPopupMenuItemSize("", true, 20, ownWidth, ownHeight);
    EXPECT_EQ(ownHeight, separatorHeight);
    EXPECT_LT(ownHeight, 34);

    // The chevron's size depends on the box height, 7 at 20 and 10 at 40, and its right edge stays
    // 6 in from the box's: 100 - 6 = 94.
    const auto small = KestrowLookAndFeel::chevronArea(100, 20);
    EXPECT_FLOAT_EQ(small.getWidth(), 7.0f);
    EXPECT_FLOAT_EQ(small.getRight(), 94.0f);
    EXPECT_FLOAT_EQ(KestrowLookAndFeel::chevronArea(100, 40).getWidth(), 10.0f);

    juce::ComboBox narrow;
    narrow.setSize(20, 24);
    juce::Label label;
    // The box is too narrow for its text: the label keeps its left inset of 8 and its width stops
    // at 0 instead of going negative.
    look.positionComboBoxText(narrow, label);
    EXPECT_EQ(label.getBounds(), juce::Rectangle<int>(8, 0, 0, 24));

    EXPECT_EQ(look.findColour(juce::TextEditor::highlightColourId).getARGB(), 0x592796DDu);
    EXPECT_EQ(look.findColour(juce::ScrollBar::thumbColourId).getARGB(), 0xFF626262u);
    EXPECT_EQ(look.findColour(juce::GroupComponent::outlineColourId).getARGB(), 0x669C9C9Cu);
}

// A combo box and a text editor in the look: outline colours by focus and state, the chevron in
// the accent colour.
class KestrowFieldsBoard : public juce::Component
{
public:
    KestrowFieldsBoard()
    {
        setLookAndFeel(&look);
        box.addItem("Pads", 1);
        box.setSelectedId(1);
        addAndMakeVisible(box);
        addAndMakeVisible(editor);
        addAndMakeVisible(disabledEditor);
        disabledEditor.setEnabled(false);
        setSize(300, 120);
        // The height of 20 gives the 7 pixel chevron that the sampled tip position counts on.
        box.setBounds(10, 10, 200, 20);
        editor.setBounds(10, 40, 200, 24);
        disabledEditor.setBounds(10, 80, 200, 24);
    }
    ~KestrowFieldsBoard() override { setLookAndFeel(nullptr); }
    // On black, the 0xFF333333 read inside the editor can only come from the editor's own drawing.
    void paint(juce::Graphics& g) override { g.fillAll(juce::Colours::black); }

    KestrowLookAndFeel look;
    juce::ComboBox box;
    juce::TextEditor editor, disabledEditor;
};

TEST(KestrowLookAndFeel, FieldsDrawFlatWithTheirOutlinesAndChevron)
{
    KestrowFieldsBoard board;
    const auto image = ComponentSnapshot::renderAndWrite(board, "kestrow-fields");
    // The chevron: s = 7, its tip half-way across, at the centre's height plus 0.35 s.
    const auto tip = ComponentSnapshot::colourAt(image, {10 + 200 - 7 - 6 + 3, 10 + 10 + 2});
    // The box ends at x = 210, so the chevron starts at 210 - 6 - 7 = 197 and the point read is
    // (200, 22). The accent's blue is 221 and the surface's 51, so 150 tells them apart even where
    // the line's edge is blended.
    EXPECT_GT(tip.getBlue(), 150) << "accent chevron";
    EXPECT_EQ(ComponentSnapshot::colourAt(image, {15, 50}).getARGB(), 0xFF333333u) << "editor fill";
    // The plain outline is muted at half alpha over surface; the disabled editor has none.
    const auto outline = ComponentSnapshot::colourAt(image, {100, 40});
    // The fill alone has a brightness of 0.2 (51 / 255), so passing 0.3 takes an outline on the
    // editor's top row, y = 40.
    EXPECT_GT(outline.getBrightness(), 0.3f);
    const auto disabledEdge = ComponentSnapshot::colourAt(image, {100, 80});
    EXPECT_LT(disabledEdge.getBrightness(), outline.getBrightness());
}
} // namespace
