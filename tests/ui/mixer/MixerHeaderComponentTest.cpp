/*
 * Checks the mixer header's layout, clicks, colours and help targets by treating its elements as
 * rectangles from elementBounds: the tests click their centres, compare pixels near their corners
 * and read what the callbacks wrote into the rig's log. The header keeps whatever setAbState,
 * setBankText, setMidiLearnActive, setDarkMode and setSize last gave it, so the steps inside a
 * test build on each other and their order matters. Each test makes its own rig, so none of that
 * carries over to the next one.
 */
#include "ui/mixer/MixerHeaderComponent.h"

#include "support/ComponentSnapshot.h"
#include "ui/kit/MachineAssets.h"

#include <gtest/gtest.h>

namespace
{
using ovra::ui::MixerHeaderComponent;
using ovra::test::ComponentSnapshot;
using ovra::test::UiDriver;
using Element = MixerHeaderComponent::Element;

// A header with every callback logging its name.
struct HeaderRig
{
    // The callbacks capture this, which holds because the juce::Component member keeps the rig
    // from being copied or moved. The size set at the end is the one at which the mix name has its
    // 178 pixels, and the expected rectangles start from it.
    HeaderRig()
    {
        ovra::ui::MachineAssets::ensureLoaded();
        header.onBank = [this] { log.add("bank"); };
        header.onStepMix = [this](int step) { log.add("step " + juce::String(step)); };
        header.onLoad = [this] { log.add("load"); };
        header.onAbToggle = [this] { log.add("ab"); };
        header.onSave = [this] { log.add("save"); };
        header.onExport = [this] { log.add("export"); };
        header.onMixName = [this] { log.add("name"); };
        header.onMidiLearn = [this] { log.add("learn"); };
        header.onTheme = [this] { log.add("theme"); };
        header.onClose = [this] { log.add("close"); };
        header.setSize(1000, 36);
    }
    // This body runs before the members are destroyed, so the header still exists when the assets
    // are released and must not need them while it is torn down.
    ~HeaderRig() { ovra::ui::MachineAssets::releaseAll(); }

    // Asks for the bounds at every call, so the point follows a resize.
    juce::Point<int> centre(Element e) const { return header.elementBounds(e).getCentre(); }
    // The colour a point of a render shows, within one step of rounding.
    static bool shows(const juce::Image& image, juce::Point<int> p, juce::Colour expected)
    {
        // Colours blended from a translucent veil can round either way, so each channel may differ
        // by one. Alpha is not compared. Opaque, unblended fills are checked for equality instead.
        const auto c = ComponentSnapshot::colourAt(image, p);
        return std::abs(c.getRed() - expected.getRed()) <= 1 &&
               std::abs(c.getGreen() - expected.getGreen()) <= 1 &&
               std::abs(c.getBlue() - expected.getBlue()) <= 1;
    }

    MixerHeaderComponent header;
    juce::StringArray log;
};

// A state with a mix loaded. canSave is left at its default, which leaves Save live; a test that
// wants it refused changes the returned state before handing it over.
MixerHeaderComponent::AbState withMix(bool comparing, bool canStep = true)
{
    MixerHeaderComponent::AbState state;
    state.hasMix = true;
    state.mixName = "Mix 2";
    state.canStep = canStep;
    state.comparing = comparing;
    return state;
}
} // namespace

TEST(MixerHeader, ElementsTakeTheirPlacesAndGiveWayAsTheBarNarrows)
{
    HeaderRig rig;
    auto& h = rig.header;
    struct Case
    {
        Element element;
        juce::Rectangle<int> area;
    };
    // The row is packed from both ends and the mix name takes what remains. From MixPrev on,
    // neighbours are 8 pixels apart: the name ends at 294 + 178 = 472 and MixNext starts at 480,
    // and so on until Close ends at 1000. Controls 30 high sit at (36 - 30) / 2 = 3, the squares
    // of 28 at 4. A changed width or gap to the right of the name moves the elements between it
    // and the name and alters the name's width.
    const Case cases[] = {{Element::Title, {12, 0, 110, 36}},    {Element::Bank, {174, 3, 58, 30}},
                          {Element::MixPrev, {256, 3, 30, 30}},  {Element::MixName, {294, 3, 178, 30}},
                          {Element::MixNext, {480, 3, 30, 30}},  {Element::Load, {518, 3, 58, 30}},
                          {Element::AbToggle, {584, 3, 58, 30}}, {Element::Save, {650, 3, 64, 30}},
                          {Element::Export, {722, 3, 64, 30}},   {Element::MidiLearn, {794, 3, 96, 30}},
                          {Element::Theme, {898, 3, 30, 30}},    {Element::Help, {936, 4, 28, 28}},
                          {Element::Close, {972, 4, 28, 28}}};
    for (const auto& c : cases)
        EXPECT_EQ(h.elementBounds(c.element), c.area) << static_cast<int>(c.element);
    // The close corner and the help toggle are components of their own, so their real bounds have
    // to agree with the rectangles the header reports for them.
    EXPECT_EQ(h.closeCorner().getBounds(), juce::Rectangle<int>(972, 4, 28, 28));
    EXPECT_EQ(h.helpToggle().getBounds(), juce::Rectangle<int>(936, 4, 28, 28));
    EXPECT_EQ(h.closeCorner().getComponentID(), "view.close");

    // An enclosing view's corner inset moves the close square in.
    juce::Component parent;
    // The property is read from the parent during layout. The header's own size does not change
    // here, so resized is called by hand to lay it out again. Close moves to 1000 - 40 - 28 = 932
    // and the name pays for the shift: 178 - 40 = 138.
    parent.getProperties().set(MixerHeaderComponent::closeCornerInsetProperty, 40);
    parent.addAndMakeVisible(h);
    h.resized();
    EXPECT_EQ(h.elementBounds(Element::Close), juce::Rectangle<int>(932, 4, 28, 28));
    EXPECT_EQ(h.elementBounds(Element::MixName).getWidth(), 138);
    // Taken out before the parent goes out of scope, and so that the widths below are measured
    // without the inset.
    parent.removeChildComponent(&h);

    // Narrower: the mix name gives way first, then the theme icon, MIDI Learn and Export.
    h.setSize(700, 36);
    // 300 pixels are missing. The name gives its 178, the theme icon its 30 and the gap of 8, and
    // the remaining 84 come off MIDI Learn: 96 - 84 = 12.
    EXPECT_EQ(h.elementBounds(Element::MixName).getWidth(), 0);
    EXPECT_EQ(h.elementBounds(Element::Theme).getWidth(), 0);
    EXPECT_EQ(h.elementBounds(Element::MidiLearn).getWidth(), 12);
    h.setSize(560, 36);
    // Now 440 are missing. Name, theme icon and MIDI Learn with their gaps give 178 + 38 + 104 =
    // 320, and the 120 left over are more than Export's 64 and its gap.
    EXPECT_EQ(h.elementBounds(Element::Export).getWidth(), 0);

    // Lower than 37 pixels: the squares and controls keep their sizes, centred by truncation.
    h.setSize(1000, 20);
    // A bar lower than its controls gives negative tops, (20 - 28) / 2 = -4 and (20 - 30) / 2 =
    // -5, rather than shrinking them.
    EXPECT_EQ(h.elementBounds(Element::Close), juce::Rectangle<int>(972, -4, 28, 28));
    EXPECT_EQ(h.elementBounds(Element::Bank), juce::Rectangle<int>(174, -5, 58, 30));
    h.setSize(0, 36);
    EXPECT_TRUE(h.elementBounds(Element::Bank).isEmpty());
}

TEST(MixerHeader, TheMixControlsFollowTheAbStateAndDrawWhatTheyAllow)
{
    HeaderRig rig;
    auto& h = rig.header;
    UiDriver driver(h);
    const auto blank = ComponentSnapshot::renderAndWrite(h, "mixer-header-no-mix");
    // No mix: the name box reads "No Mix" under the veil, the mix controls are inert.
    const auto nameBox = h.elementBounds(Element::MixName);
    // The sample lies two pixels inside the corner, clear of the text. The veil's alpha of 0x8c is
    // about 0.55, so red goes from 69 to about 69 + 0.55 * (189 - 69) = 135.
    EXPECT_TRUE(HeaderRig::shows(blank, nameBox.getTopLeft().translated(2, 2),
                                 juce::Colour(0xff459a90).overlaidWith(juce::Colour(0x8cbdc3c7))));
    for (const auto e :
         {Element::MixPrev, Element::MixName, Element::MixNext, Element::Load, Element::AbToggle})
    {
        // A click on an inert control must leave the log empty; that is checked once after the
        // loop, and the message then lists whichever callbacks did run.
        driver.click(rig.centre(e));
        EXPECT_FALSE(h.isActionable(e));
        EXPECT_EQ(h.getMouseCursor(), juce::MouseCursor::NormalCursor);
    }
    EXPECT_TRUE(rig.log.isEmpty()) << rig.log.joinIntoString("; ");
    EXPECT_EQ(
        ComponentSnapshot::colourAt(blank, h.elementBounds(Element::Save).getTopLeft().translated(3, 3)),
        juce::Colour(0xfffdfdfd))
        << "Save is possible at start";

    h.setAbState(withMix(false));
    for (const auto e : {Element::MixPrev, Element::MixNext, Element::Load, Element::AbToggle, Element::Save,
                         Element::MixName, Element::Bank, Element::Export, Element::MidiLearn, Element::Theme,
                         Element::Close})
        driver.click(rig.centre(e));
    // The log keeps the order of the clicks, so this also proves that each element reaches its own
    // callback and that the previous and next buttons pass -1 and 1.
    EXPECT_EQ(rig.log, juce::StringArray({"step -1", "step 1", "load", "ab", "save", "name", "bank", "export",
                                          "learn", "theme", "close"}));
    // Emptied so that the next comparison sees only the clicks made while comparing.
    rig.log.clear();
    driver.move(rig.centre(Element::Load));
    EXPECT_EQ(h.getMouseCursor(), juce::MouseCursor::PointingHandCursor);

    // While comparing: A/B reads B and stays live, the steps and Load are locked.
    h.setAbState(withMix(true));
        const auto comparing = ComponentSnapshot::renderAndWrite(h, "mixer-header-comparing");
    for (const auto e : {Element::MixPrev, Element::MixNext, Element::Load, Element::AbToggle})
        driver.click(rig.centre(e));
    EXPECT_EQ(rig.log, juce::StringArray({"ab"}));
    driver.move(rig.centre(Element::Load));
    EXPECT_EQ(h.getMouseCursor(), juce::MouseCursor::NormalCursor) << "a locked control shows no hand";
    // The same veil over the button's near-white face: red drops from 253 to about 218, far
    // outside the tolerance of one, so an unveiled Load would fail.
    const auto veiled = juce::Colour(0xfffdfdfd).overlaidWith(juce::Colour(0x8cbdc3c7));
    EXPECT_TRUE(
        HeaderRig::shows(comparing, h.elementBounds(Element::Load).getTopLeft().translated(3, 3), veiled));
    EXPECT_EQ(ComponentSnapshot::colourAt(comparing,
                                          h.elementBounds(Element::AbToggle).getTopLeft().translated(3, 3)),
              juce::Colour(0xfffdfdfd));

    // Save can be refused; the title and the help toggle name no help, the controls do.
    rig.log.clear();
    // Only canSave differs from the state in which every control answered, so a silent Save can
    // have no other cause. The title is clicked too, as it has no callback to run.
    auto noSave = withMix(false);
    noSave.canSave = false;
    h.setAbState(noSave);
    driver.click(rig.centre(Element::Save));
    driver.click(rig.centre(Element::Title));
    EXPECT_TRUE(rig.log.isEmpty());
    EXPECT_EQ(h.helpTargetAt(rig.centre(Element::Title)).id, "");
    EXPECT_EQ(h.helpTargetAt(rig.centre(Element::Help)).id, "");
    EXPECT_EQ(h.helpTargetAt(rig.centre(Element::Close)).id, "");
    EXPECT_EQ(h.helpTargetAt(rig.centre(Element::AbToggle)).id, "mixer.header.ab");
    // The help area is the element's whole rectangle, not just the point asked about.
    EXPECT_EQ(h.helpTargetAt(rig.centre(Element::Bank)).area, h.elementBounds(Element::Bank));

    // MIDI Learn lights while assign mode is on.
    h.setMidiLearnActive(true);
    const auto lit = ComponentSnapshot::render(h);
    EXPECT_EQ(
        ComponentSnapshot::colourAt(lit, h.elementBounds(Element::MidiLearn).getTopLeft().translated(3, 3)),
        juce::Colour(0xfff0a030));
}

TEST(MixerHeader, TheThemeIconShowsTheThemeAndFadesWithoutItsSwitch)
{
    HeaderRig rig;
    auto& h = rig.header;
    const auto theme = h.elementBounds(Element::Theme);
    // The icon is 30 wide with its centre at x = 913, so the samples at 908 and 918 fall one in
    // each half. Dark mode swaps the filled half, which is why both sides are looked at.
    const auto left = theme.getCentre().translated(-5, 0);
    const auto right = theme.getCentre().translated(5, 0);
    const auto light = ComponentSnapshot::render(h);
    EXPECT_EQ(ComponentSnapshot::colourAt(light, right), juce::Colour(0xff343434))
        << "light: the right half filled";
    EXPECT_NE(ComponentSnapshot::colourAt(light, left), juce::Colour(0xff343434));
    h.setDarkMode(true);
    const auto dark = ComponentSnapshot::render(h);
    EXPECT_EQ(ComponentSnapshot::colourAt(dark, left), juce::Colour(0xff343434));
    // No setter is called after the callback is removed: the next render and isActionable must
    // both notice its absence by themselves.
    h.onTheme = nullptr;
    const auto faded = ComponentSnapshot::renderAndWrite(h, "mixer-header-no-theme");
    EXPECT_NE(ComponentSnapshot::colourAt(faded, left), juce::Colour(0xff343434));
    EXPECT_FALSE(h.isActionable(Element::Theme));
}

namespace
{
// The rows and columns of `area` in a render whose pixels stand out from the colour at the area's
// corner by more than half the contrast of `ink` to it: the ink of its text.
juce::Rectangle<int> inkIn(const juce::Image& image, juce::Rectangle<int> area, juce::Colour ink)
{
    // Two pixels in from the corner is past the frame and before the text, so this pixel stands
    // for the background. The scan below leaves out the same margin, or the frame would count as
    // ink.
    const auto ground = image.getPixelAt(area.getX() + 2, area.getY() + 2);
    const auto distance = [](juce::Colour a, juce::Colour b)
    {
        return std::abs(a.getRed() - b.getRed()) + std::abs(a.getGreen() - b.getGreen()) +
               std::abs(a.getBlue() - b.getBlue());
    };
    // Differences are summed over red, green and blue. Save's face 0xfdfdfd against ink 0x202020
    // gives 3 * 221 = 663, so a pixel counts from 332 on and faint antialiased edges drop out.
    const int threshold = distance(ground, ink) / 2;
    juce::Rectangle<int> found;
    for (int y = area.getY() + 2; y < area.getBottom() - 2; ++y)
        for (int x = area.getX() + 2; x < area.getRight() - 2; ++x)
            if (distance(image.getPixelAt(x, y), ground) > threshold)
                found = found.isEmpty() ? juce::Rectangle<int>(x, y, 1, 1)
                                        : found.getUnion(juce::Rectangle<int>(x, y, 1, 1));
    // Stays empty, with a height of 0, when nothing stands out, so a read-out without text fails
    // the height check.
    return found;
}
} // namespace

// At the default window size (the desk at its design width, its header 46 high) the bank and mix
// read-outs draw their text as tall as the header's buttons draw theirs, whole and inside their
// boxes; a name longer than its box ends in an ellipsis inside it.
TEST(MixerHeader, TheReadOutsAreAsLegibleAsTheButtons)
{
    HeaderRig rig;
    auto& h = rig.header;
    // 106 pixels narrower than the rig's usual width, all taken from the mix name, whose box
    // shrinks from 178 to 72.
    h.setSize(894, 46);
    const auto inkOf = [&h](Element element, const juce::String& text)
    {
        // Both texts are set on every call, so nothing from the previous case remains. Save's ink
        // comes from the same image and serves as the yardstick for the height.
        auto state = withMix(false);
        state.mixName = element == Element::MixName ? text : juce::String("Mix");
        h.setAbState(state);
        h.setBankText(element == Element::Bank ? text : juce::String("A"));
        const auto image = ComponentSnapshot::render(h);
        return std::pair{inkIn(image, h.elementBounds(Element::Save), juce::Colour(0xff202020)),
                         inkIn(image, h.elementBounds(element), juce::Colour(0xff1a3a35))};
    };
    struct Case
    {
        Element element;
        juce::String text;
        juce::String shorter; // the text without its last character
    };
    const Case cases[] = {
        {Element::Bank, "A", ""},
        {Element::Bank, "All", "Al"},
        {Element::Bank, "Groups", "Group"},
        {Element::MixName, "MIX 12", "MIX 1"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text.toStdString());
        const auto [button, readOut] = inkOf(c.element, c.text);
        const auto box = h.elementBounds(c.element);
        // One pixel of slack allows for rounding between fonts; a taller read-out, as with the
        // descender in "Groups", is fine.
        EXPECT_GE(readOut.getHeight(), button.getHeight() - 1)
            << "read-out " << readOut.toString() << ", Save " << button.toString();
        EXPECT_TRUE(box.reduced(2).contains(readOut)) << readOut.toString() << " in " << box.toString();
        if (c.shorter.isNotEmpty())
        {
            // Text cut off at the box would be as wide without its last character. Three more
            // pixels show that the character really was drawn. "A" has nothing shorter to compare
            // with and skips this.
            EXPECT_GE(readOut.getWidth(), inkOf(c.element, c.shorter).second.getWidth() + 3)
                << "the last character is drawn";
        }
    }

    // A long name stays in its box, its end given way to an ellipsis.
    const auto [button, longName] = inkOf(Element::MixName, "Kick and Snare Mix");
    const auto box = h.elementBounds(Element::MixName);
    EXPECT_TRUE(box.reduced(2).contains(longName)) << longName.toString() << " in " << box.toString();
    EXPECT_GE(longName.getHeight(), button.getHeight() - 1);
    ComponentSnapshot::renderAndWrite(h, "mixer-header-read-outs");
}
