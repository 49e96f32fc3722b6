/*
 * Lays out, paints and hit-tests the bar, and turns presses into callbacks. The geometry of each
 * element comes from areaOf(), worked out afresh from the current size and inset, so that
 * painting, hit tests, help and the placing of the two child components agree. A press runs from
 * mouseDown() through elementAt() and isActionable() to activate(), which calls the owner's
 * function. State comes in through the setters, which repaint only when the value differs, and
 * paint() reads it back from the members.
 */
#include "ui/mixer/MixerHeaderComponent.h"

#include "ui/kit/MachineAssets.h"

#include <algorithm>

namespace ovra::ui
{
namespace
{
using Element = MixerHeaderComponent::Element;

constexpr juce::uint32 plainBackground = 0xffc9c7be;
constexpr juce::uint32 ink = 0xff343434;
// The ink at alpha 0x59, about 35%, for the theme icon while onTheme is empty.
constexpr juce::uint32 faintInk = 0x59343434;
constexpr juce::uint32 boxFill = 0xff459a90;
// Deep enough to read on the teal box.
constexpr juce::uint32 boxText = 0xff0a1a17;
constexpr juce::uint32 boxOutline = 0xff000000;
constexpr juce::uint32 buttonFill = 0xfffdfdfd;
constexpr juce::uint32 litButtonFill = 0xfff0a030;
constexpr juce::uint32 buttonOutline = 0xb8000000;
constexpr juce::uint32 buttonText = 0xff202020;
// Laid over a disabled control after its text, at alpha 0x8c (about 55%), so that fill, outline
// and text fade together.
constexpr juce::uint32 disabledVeil = 0x8cbdc3c7;
constexpr float titleHeight = 27.0f;
// The height of every other text of the bar: the label, the buttons and the read-outs.
constexpr float textHeight = 14.0f;
// The read-outs' text keeps this far from the sides of their boxes.
constexpr int readOutInset = 3;

enum class HeaderFont
{
    bold,
    regular,
    mono,
};

// The machine's fonts while its assets are loaded, else the framework's sans-serif.
juce::Font headerFont(HeaderFont kind, float height)
{
    if (MachineAssets::isLoaded())
    {
        if (kind == HeaderFont::bold)
            return MachineAssets::boldFont(height);
        return kind == HeaderFont::mono ? MachineAssets::monoFont(height)
                                        : MachineAssets::regularFont(height);
    }
    // There is no fixed-width fallback: mono comes out as the plain sans-serif here.
    return juce::Font(juce::Font::getDefaultSansSerifFontName(), juce::jlimit(0.1f, 10000.0f, height),
                      kind == HeaderFont::bold ? juce::Font::bold : juce::Font::plain);
}

// The element areas of a bar w x h whose close corner keeps `inset` from its right edge.
juce::Rectangle<int> areaOf(Element element, int w, int h, int inset)
{
    // A bar without a size gives empty areas, which the drawing and the hit test skip.
    if (w <= 0 || h <= 0)
        return {};
    // The corner squares grow with the bar but keep a least size: a height of 36 or less gives s =
    // 36 and q = 28, a height of 40 gives 40 and 32.
    const int s = std::max(h, 36);
    const int q = s - 8;
    const int yq = (h - q) / 2;
    const int y30 = (h - 30) / 2;
    // The left edge of the close square: r + q comes to w - inset, so the square ends exactly at
    // the inset.
    const int r = w - inset - s + 8;
    const int t = std::clamp(r - 12, 0, 110);
    // 648 is what the row needs besides title and name at full width: 450 of fixed controls and
    // gaps, 64 for Export, 96 for MIDI Learn, 30 for the theme icon and a last gap of 8. The name
    // therefore gives way first. With w = 900, h = 36 and no inset, r is 872, t is 110 and g1 is
    // 872 - 36 - 110 - 648 = 78.
    const int g1 = std::clamp(r - s - t - 648, 0, 190);
    // Once the name is down to 0, the theme icon shrinks next, then MIDI Learn, then Export,
    // because each takes its width before the one to its right. With w = 700, h = 36 and no inset,
    // g2 is still 64, g3 is 628 - 616 = 12 and the theme icon gets nothing.
    const int g2 = std::clamp(r - s - 8 - (g1 + t + 434), 0, 64);
    const int g3 = std::clamp(r - s - 8 - (g1 + t + g2 + 442), 0, 96);
    switch (element)
    {
        case Element::Title:
            return {12, 0, t, h};
        case Element::Bank:
            return {t + 64, y30, 58, 30};
        case Element::MixPrev:
            return {t + 146, y30, 30, 30};
        case Element::MixName:
            return {t + 184, y30, g1, 30};
        case Element::MixNext:
            return {t + g1 + 192, y30, 30, 30};
        case Element::Load:
            return {t + g1 + 230, y30, 58, 30};
        case Element::AbToggle:
            return {t + g1 + 296, y30, 58, 30};
        case Element::Save:
            return {t + g1 + 362, y30, 64, 30};
        case Element::Export:
            return {t + g1 + 434, y30, g2, 30};
        case Element::MidiLearn:
            return {t + g1 + g2 + 442, y30, g3, 30};
        case Element::Theme:
        {
            // The icon gets what is left before the help square and its gap. With w = 800, h = 36
            // and no inset, x is 720 and the limit 728, so 8 of its 30 pixels remain.
            const int x = t + g1 + g2 + g3 + 450;
            return {x, y30, std::clamp(r - s - 8 - x, 0, 30), 30};
        }
        case Element::Help:
            return {r - s, yq, q, q};
        case Element::Close:
            return {r, yq, q, q};
        case Element::None:
            break;
    }
    return {};
}

// The title, the help toggle, the close corner and None give an empty string, which helpTargetAt()
// turns into no target.
const char* helpIdOf(Element element)
{
    switch (element)
    {
        case Element::Bank:
            return "mixer.header.bank";
        case Element::MixPrev:
            return "mixer.header.mix-prev";
        case Element::MixName:
            return "mixer.header.mix-name";
        case Element::MixNext:
            return "mixer.header.mix-next";
        case Element::Load:
            return "mixer.header.load";
        case Element::AbToggle:
            return "mixer.header.ab";
        case Element::Save:
            return "mixer.header.save";
        case Element::Export:
            return "mixer.header.export";
        case Element::MidiLearn:
            return "mixer.header.midi-learn";
        case Element::Theme:
            return "mixer.header.theme";
        default:
            return "";
    }
}
} // namespace

MixerHeaderComponent::MixerHeaderComponent()
{
    // The desk keeps the keyboard (Space, Escape, the arrows): the toggle is worked by the mouse.
    mHelpToggle.setWantsKeyboardFocus(false);
    mHelpToggle.setOnLightGround(true);
    addAndMakeVisible(mHelpToggle);
    mClose.setComponentID("view.close");
    // onClose is looked up at the click, so the owner may set or replace it after construction.
    mClose.onClick = [this]
    {
        if (onClose)
            onClose();
    };
    mClose.setMouseCursor(juce::MouseCursor::PointingHandCursor);
    addAndMakeVisible(mClose);
}

MixerHeaderComponent::~MixerHeaderComponent() = default;

// The nearest component that carries the property decides, starting with the bar itself and going
// up through its parents; a value of 0 ends the search too.
int MixerHeaderComponent::closeCornerInset() const
{
    for (const auto* c = static_cast<const juce::Component*>(this); c != nullptr; c = c->getParentComponent())
        if (const auto* value = c->getProperties().getVarPointer(closeCornerInsetProperty))
            return static_cast<int>(*value);
    return 0;
}

// The inset is read again at each call, but the children get their bounds only in resized(), so a
// change of the property needs a call of resized() to move them along with the drawn elements.
juce::Rectangle<int> MixerHeaderComponent::elementBounds(Element element) const
{
    return areaOf(element, getWidth(), getHeight(), closeCornerInset());
}

MixerHeaderComponent::Element MixerHeaderComponent::elementAt(juce::Point<float> point) const
{
    // The controls of fixed width can run under the corner squares on a narrow bar, so those two
    // are tested first. With w = 400, h = 36 and no inset, Load spans 340 to 398 and Help 336 to
    // 364, and a point at x = 350 is Help.
    for (const auto element :
         {Element::Close, Element::Help, Element::Bank, Element::MixPrev, Element::MixName, Element::MixNext,
          Element::Load, Element::AbToggle, Element::Save, Element::Export, Element::MidiLearn,
          Element::Theme, Element::Title})
    {
        const auto area = elementBounds(element).toFloat();
        // Left and top edges belong to the area, right and bottom edges do not. An element
        // squeezed to no width cannot be hit.
        if (!area.isEmpty() && point.x >= area.getX() && point.y >= area.getY() &&
            point.x < area.getRight() && point.y < area.getBottom())
            return element;
    }
    return Element::None;
}

// Needs the element's callback to be set and, for the mix controls, a state that allows it. During
// a comparison stepping and Load are blocked, while the name and A/B stay live.
bool MixerHeaderComponent::isActionable(Element element) const
{
    const auto& ab = mAbState;
    switch (element)
    {
        case Element::Bank:
            return static_cast<bool>(onBank);
        case Element::MixPrev:
        case Element::MixNext:
            return ab.hasMix && ab.canStep && !ab.comparing && onStepMix;
        case Element::MixName:
            return ab.hasMix && onMixName;
        case Element::Load:
            return ab.hasMix && !ab.comparing && onLoad;
        case Element::AbToggle:
            return ab.hasMix && onAbToggle;
        case Element::Save:
            return ab.canSave && onSave;
        case Element::Export:
            return static_cast<bool>(onExport);
        case Element::MidiLearn:
            return static_cast<bool>(onMidiLearn);
        case Element::Theme:
            return static_cast<bool>(onTheme);
        case Element::Close:
            return static_cast<bool>(onClose);
        case Element::None:
        case Element::Title:
        case Element::Help:
            break;
    }
    return false;
}

// Call it only for an element that isActionable() has just accepted: the callbacks are not checked
// here, and calling an empty std::function throws std::bad_function_call.
void MixerHeaderComponent::activate(Element element)
{
    switch (element)
    {
        case Element::Bank:
            return onBank();
        case Element::MixPrev:
            return onStepMix(-1);
        case Element::MixNext:
            return onStepMix(1);
        case Element::MixName:
            return onMixName();
        case Element::Load:
            return onLoad();
        case Element::AbToggle:
            return onAbToggle();
        case Element::Save:
            return onSave();
        case Element::Export:
            return onExport();
        case Element::MidiLearn:
            return onMidiLearn();
        case Element::Theme:
            return onTheme();
        case Element::Close:
            return onClose();
        default:
            return;
    }
}

void MixerHeaderComponent::updateCursor(juce::Point<float> point)
{
    setMouseCursor(isActionable(elementAt(point)) ? juce::MouseCursor::PointingHandCursor
                                                  : juce::MouseCursor::NormalCursor);
}

void MixerHeaderComponent::setAbState(const AbState& state)
{
    // The desk hands the state over at every tick: only a change is drawn.
    if (state == mAbState)
        return;
    mAbState = state;
    // The new state may have changed what the element under a resting mouse can do, and no
    // mouseMove() comes to tell, so the cursor is worked out from the mouse's screen position.
    if (isMouseOver())
        updateCursor(
            getLocalPoint(nullptr, juce::Desktop::getInstance().getMainMouseSource().getScreenPosition()));
    repaint();
}

void MixerHeaderComponent::setBankText(const juce::String& text)
{
    if (text == mBankText)
        return;
    mBankText = text;
    repaint();
}

void MixerHeaderComponent::setMidiLearnActive(bool active)
{
    if (active == mMidiLearnActive)
        return;
    mMidiLearnActive = active;
    // The flag changes the fill of this one button, so the rest of the bar need not be redrawn.
    repaint(elementBounds(Element::MidiLearn).getIntersection(getLocalBounds()));
}

void MixerHeaderComponent::setDarkMode(bool dark)
{
    if (dark == mDarkMode)
        return;
    mDarkMode = dark;
    repaint(elementBounds(Element::Theme).getIntersection(getLocalBounds()));
}

// Does not ask isActionable(), so a disabled control still explains itself.
HelpTarget MixerHeaderComponent::helpTargetAt(juce::Point<int> point) const
{
    const auto element = elementAt(point.toFloat());
    const juce::String id(helpIdOf(element));
    if (id.isEmpty())
        return {};
    return {id, elementBounds(element)};
}

void MixerHeaderComponent::mouseMove(const juce::MouseEvent& event)
{
    updateCursor(event.position);
}

void MixerHeaderComponent::mouseExit(const juce::MouseEvent&)
{
    setMouseCursor(juce::MouseCursor::NormalCursor);
}

// The callback runs on the press, without waiting for the release, and whichever mouse button was
// used.
void MixerHeaderComponent::mouseDown(const juce::MouseEvent& event)
{
    const auto element = elementAt(event.position);
    if (isActionable(element))
        activate(element);
}

void MixerHeaderComponent::resized()
{
    mClose.setBounds(elementBounds(Element::Close));
    mHelpToggle.setBounds(elementBounds(Element::Help));
    // Keeps the close corner above its sibling; false leaves the keyboard focus where it is.
    mClose.toFront(false);
}

void MixerHeaderComponent::drawBox(juce::Graphics& g, Element element, const juce::String& text,
                                   bool enabled) const
{
    const auto area = elementBounds(element);
    if (area.isEmpty())
        return;
    g.setColour(juce::Colour(boxFill));
    g.fillRect(area);
    g.setColour(juce::Colour(boxOutline));
    g.drawRect(area, 1);
    g.setColour(juce::Colour(boxText));
    // As tall as the bar's other texts; a name longer than its box ends in an ellipsis.
    g.setFont(headerFont(HeaderFont::mono, textHeight));
    g.drawText(text, area.reduced(readOutInset, 0), juce::Justification::centred, true);
    if (!enabled)
    {
        g.setColour(juce::Colour(disabledVeil));
        g.fillRect(area);
    }
}

void MixerHeaderComponent::drawButton(juce::Graphics& g, Element element, const juce::String& text,
                                      bool enabled, bool lit) const
{
    const auto area = elementBounds(element);
    if (area.isEmpty())
        return;
    g.setColour(juce::Colour(lit ? litButtonFill : buttonFill));
    g.fillRect(area);
    g.setColour(juce::Colour(buttonOutline));
    g.drawRect(area, 1);
    g.setColour(juce::Colour(buttonText));
    g.setFont(headerFont(HeaderFont::bold, textHeight));
    g.drawText(text, area, juce::Justification::centred, false);
    if (!enabled)
    {
        g.setColour(juce::Colour(disabledVeil));
        g.fillRect(area);
    }
}

void MixerHeaderComponent::drawTitle(juce::Graphics& g) const
{
    // "Mixer" with the initial of each word in the bold face, the rest in the regular one.
    const auto area = elementBounds(Element::Title);
    if (area.isEmpty())
        return;
    const juce::String title("Mixer");
    const auto bold = headerFont(HeaderFont::bold, titleHeight);
    const auto regular = headerFont(HeaderFont::regular, titleHeight);
    // Both faces share the baseline of the bold one, whose height is centred in the area, so the
    // letters stand level although the font changes between them.
    const auto baseline = static_cast<float>(area.getY()) +
                          (static_cast<float>(area.getHeight()) - bold.getHeight()) / 2.0f + bold.getAscent();
    juce::Graphics::ScopedSaveState state(g);
    // Letters are placed one by one with no limit on their width, so the clip is what keeps them
    // inside a narrowed title area.
    g.reduceClipRegion(area);
    g.setColour(juce::Colour(ink));
    auto x = static_cast<float>(area.getX());
    bool wordStart = true;
    for (int i = 0; i < title.length(); ++i)
    {
        const auto letter = title.substring(i, i + 1);
        const bool blank = juce::CharacterFunctions::isWhitespace(title[i]);
        const auto& font = wordStart && !blank ? bold : regular;
        if (!blank)
            wordStart = false;
        else
            wordStart = true;
        g.setFont(font);
        g.drawSingleLineText(letter, juce::roundToInt(x), juce::roundToInt(baseline));
        // x keeps its fraction and is rounded only for drawing, so rounding errors do not add up
        // along the word.
        x += font.getStringWidthFloat(letter);
    }
}

void MixerHeaderComponent::drawThemeIcon(juce::Graphics& g) const
{
    const auto area = elementBounds(Element::Theme).toFloat();
    if (area.isEmpty())
        return;
    const auto centre = area.getCentre();
    const auto d = std::min({area.getWidth(), area.getHeight(), 22.0f});
    // The 1.5 stroke is centred on the ellipse's edge, so the square is pulled in by half of it on
    // each side: with d = 22 it is 20.5 wide and the ring's outer edge measures 22.
    const auto s = std::max(d - 1.5f, 0.0f);
    const juce::Rectangle<float> square(centre.x - d / 2.0f + 0.75f, centre.y - d / 2.0f + 0.75f, s, s);
    juce::Path half;
    // Angles run clockwise from the top, so pi to two pi is the left half. Dark mode fills that
    // half; otherwise a half turn about the centre moves it to the right.
    half.addPieSegment(square, juce::MathConstants<float>::pi, juce::MathConstants<float>::twoPi, 0.0f);
    if (!mDarkMode)
        half.applyTransform(
            juce::AffineTransform::rotation(juce::MathConstants<float>::pi, centre.x, centre.y));
    g.setColour(juce::Colour(onTheme ? ink : faintInk));
    g.fillPath(half);
    g.drawEllipse(square, 1.5f);
}

void MixerHeaderComponent::paint(juce::Graphics& g)
{
    // A light bar: the machine's header texture is dark here, and the bar's dark ink needs a light
    // ground to read.
    g.fillAll(juce::Colour(plainBackground));
    drawTitle(g);

    const auto bank = elementBounds(Element::Bank);
    g.setColour(juce::Colour(ink));
    g.setFont(headerFont(HeaderFont::regular, textHeight));
    // The label hangs on the bank box: 38 wide, ending 6 before the box, and so it moves with the
    // title's width.
    g.drawText("Bank", bank.getX() - 44, bank.getY(), 38, bank.getHeight(), juce::Justification::centredRight,
               false);
    drawBox(g, Element::Bank, mBankText, true);

    const auto& ab = mAbState;
    // The state part of the step condition in isActionable(); change the two together, or a button
    // may look live and ignore the press.
    const bool canStep = ab.hasMix && ab.canStep && !ab.comparing;
    drawButton(g, Element::MixPrev, "<", canStep, false);
    if (ab.hasMix)
        drawBox(g, Element::MixName, ab.mixName, true);
    else
        drawBox(g, Element::MixName, "No Mix", false);
    drawButton(g, Element::MixNext, ">", canStep, false);
    drawButton(g, Element::Load, "Load", ab.hasMix && !ab.comparing, false);
    drawButton(g, Element::AbToggle, ab.comparing ? "B" : "A/B", ab.hasMix, false);
    drawButton(g, Element::Save, "Save", ab.canSave, false);
    drawButton(g, Element::Export, "Export", static_cast<bool>(onExport), false);
    drawButton(g, Element::MidiLearn, "MIDI Learn", static_cast<bool>(onMidiLearn), mMidiLearnActive);
    drawThemeIcon(g);
}
} // namespace ovra::ui
