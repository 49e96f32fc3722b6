// The drum grid header's controls: read-outs, buttons, lamps and the view switch, each painting
// what the grid's header painted for it at the same place.
#include "ui/drumgrid/DrumGridHeaderControls.h"

#include "ui/drumgrid/DrumGridPalette.h"
#include "ui/kit/KeyRim.h"
#include "ui/kit/LampGlow.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace ovra::ui::drumgrid
{
namespace
{
namespace hpal = palette;

// Null stands both for art that is not loaded and for a slot without a valid image, so callers
// need one test before drawing a fallback.
const juce::Image* headerArt(MachineImage slot)
{
    if (!MachineAssets::isLoaded())
        return nullptr;
    const auto& image = MachineAssets::image(slot);
    return image.isValid() ? &image : nullptr;
}

const juce::Image* headerIcon(MachineAssets::WaveIcon icon)
{
    if (!MachineAssets::isLoaded())
        return nullptr;
    const auto& image = MachineAssets::waveIcon(icon);
    return image.isValid() ? &image : nullptr;
}

void drawPlainFace(juce::Graphics& g, juce::Rectangle<int> area, bool down, MachineImage face,
                   MachineImage pressedFace, juce::Colour fallback)
{
    // Tries the pressed art, then the normal art, then a flat fill, so a missing pressed image
    // leaves the face still instead of blank.
    const auto* image = headerArt(down ? pressedFace : face);
    if (image == nullptr && down)
        image = headerArt(face);
    if (image != nullptr)
        g.drawImage(*image, area.toFloat());
    else
    {
        g.setColour(fallback);
        g.fillRect(area);
    }
    // The rim belongs to the plain face alone and is drawn over its flat fallback too; the red
    // face passes through here without one.
    if (face == MachineImage::buttonnew_png)
        drawKeyRim(g, area.toFloat(), 4.0f);
}

juce::Rectangle<int> lampInMiddle(juce::Rectangle<int> area)
{
    return juce::Rectangle<int>(10, 10).withCentre(area.getCentre());
}
} // namespace

void drawLcdBox(juce::Graphics& g, juce::Rectangle<int> area, const juce::String& text)
{
    if (area.isEmpty())
        return;
    g.setColour(hpal::colour(hpal::lcd));
    g.fillRect(area);
    g.setColour(juce::Colours::black);
    g.drawRect(area.toFloat(), 1.0f);
    g.setColour(hpal::colour(hpal::lcdInk));
    g.setFont(hpal::editorMonoFont(12.0f));
    // The text keeps 6 pixels free on each side. A box 10 pixels wide would leave -2, so the width
    // is held at 0.
    g.drawText(text, juce::Rectangle<int>(area.getX() + 6, area.getY(), std::max(area.getWidth() - 12, 0), area.getHeight()),
               juce::Justification::centred, false);
}

void drawCross(juce::Graphics& g, juce::Rectangle<float> area)
{
    const float w = area.getWidth();
    // The inset comes from the width for both axes. A 20 by 20 area gives an inset of 6.4, strokes
    // spanning 7.2 each way and the minimum thickness of 2. An area 20 wide but 10 high would
    // leave a negative height, which is held at 0 and gives a flat line.
    const float i = 0.32f * w;
    const float thickness = std::max(2.0f, 0.09f * w);
    const float x0 = area.getX() + i;
    const float y0 = area.getY() + i;
    const float dx = std::max(w - 2.0f * i, 0.0f);
    const float dy = std::max(area.getHeight() - 2.0f * i, 0.0f);
    g.drawLine(x0, y0, x0 + dx, y0 + dy, thickness);
    g.drawLine(x0, y0 + dy, x0 + dx, y0, thickness);
}

//==============================================================================
HeaderControl::HeaderControl()
{
    // Both calls are needed: a control that merely does not want the focus would still, on a
    // click, pass the request up to its parent.
    setWantsKeyboardFocus(false);
    setMouseClickGrabsKeyboardFocus(false);
    // Everything it draws lies inside its bounds; unclipped, its art is resampled across the
    // owner's clip as the rest of the window is.
    setPaintingIsUnclipped(true);
}

void HeaderControl::mouseDown(const juce::MouseEvent& e)
{
    // The face is refreshed before the hook runs, because the hook may do anything, even close the
    // editor; nothing here touches the control after it returns.
    showHeld();
    if (onPress)
        onPress(e);
}

void HeaderControl::mouseDrag(const juce::MouseEvent& e)
{
    // showHeld repaints the whole owner, so a drag calls it only when the pointer crosses the
    // control's edge, not at each movement.
    if (isHeldDown() != mShownHeld)
        showHeld();
    if (onDrag)
        onDrag(e);
}

void HeaderControl::mouseUp(const juce::MouseEvent& e)
{
    showHeld();
    if (onRelease)
        onRelease(e);
}

void HeaderControl::showHeld()
{
    // Remembered so that mouseDrag can tell whether the face last asked for still matches the
    // pointer.
    mShownHeld = isHeldDown();
    // The whole owner: art resampled under a clip of the control's own bounds would fall a little
    // differently from the rest of the window's.
    if (auto* owner = getParentComponent())
        owner->repaint();
    else
        repaint();
}

void HeaderControl::paint(juce::Graphics& g)
{
    if (getWidth() <= 0 || getHeight() <= 0)
        return;
    // Moves the origin so that the owner's coordinates apply: for a control at (100, 8) the origin
    // goes to (-100, -8), and drawing at getBounds() lands on the control's own top left corner.
    // Subclasses therefore draw at the area they are given, not at (0, 0).
    g.setOrigin(-getPosition());
    paintAt(g, getBounds());
}

bool HeaderControl::isHeldDown() const
{
    const auto* owner = getParentComponent();
    // The button is looked up on the owner with its children included. A press begun on undo and
    // slid onto redo makes redo count as held when it next paints, though the drag events still go
    // to undo.
    if (getWidth() <= 0 || getHeight() <= 0 || owner == nullptr || !owner->isMouseButtonDown(true))
        return false;
    return getLocalBounds().contains(getMouseXYRelative());
}

//==============================================================================
void LcdReadout::paintAt(juce::Graphics& g, juce::Rectangle<int> area)
{
    // Without a text hook the box is still drawn, just empty.
    drawLcdBox(g, area, text ? text() : juce::String());
}

//==============================================================================
FaceButton::FaceButton(Look look)
    : mLook(look)
{
}

void FaceButton::paintAt(juce::Graphics& g, juce::Rectangle<int> area)
{
    // A button without the hook counts as enabled for drawing. The framework's own flag is then
    // left alone, so a state set from outside is not overwritten by painting.
    const bool on = !enabled || enabled();
    // A button drawn as doing nothing says so to the framework too (focus, accessibility): the
    // state is read where it is drawn.
    if (isEnabled() != on && enabled)
        setEnabled(on);
    // A latched button stays down without a press. A held one goes down if it is enabled or its
    // look allows it regardless, as undo's does with nothing to undo.
    const bool held = (on || mLook.faceFollowsPressWhenDisabled) && isHeldDown();
    paintFace(g, area, (latched && latched()) || held);
    paintGlyph(g, area);
    // The veil goes over the face and glyph but under the lamp, so a lamp keeps its full
    // brightness on a disabled button.
    if (!on)
    {
        g.setColour(hpal::colour(hpal::disabledVeil));
        g.fillRect(area);
    }
    if (lampLit)
        drawLampGlow(g, lampLit(), lampInMiddle(area).toFloat());
}

void FaceButton::paintFace(juce::Graphics& g, juce::Rectangle<int> area, bool down) const
{
    switch (mLook.face)
    {
        case Face::none: break;
        case Face::plain:
            drawPlainFace(g, area, down && mLook.showsPress, MachineImage::buttonnew_png,
                          MachineImage::buttonpressednew_png, hpal::colour(hpal::buttonFace));
            break;
        case Face::red:
            // Tested here because drawPlainFace would fall back to a square fill, while a red
            // button without art has rounded corners.
            if (headerArt(MachineImage::buttonrednew_png) != nullptr)
                drawPlainFace(g, area, down && mLook.showsPress, MachineImage::buttonrednew_png,
                              MachineImage::buttonredpressednew_png, mLook.fallback);
            else
            {
                g.setColour(mLook.fallback);
                g.fillRoundedRectangle(area.toFloat(), 4.0f);
            }
            break;
        case Face::pad:
            // This face ignores down: a pad button looks the same held or not.
            if (const auto* face = headerArt(MachineImage::pad_jpg))
            {
                g.drawImage(*face, area.toFloat());
                drawKeyRim(g, area.toFloat(), 4.0f);
            }
            else
            {
                g.setColour(mLook.fallback);
                g.fillRoundedRectangle(area.toFloat(), 4.0f);
            }
            break;
    }
}

void FaceButton::paintGlyph(juce::Graphics& g, juce::Rectangle<int> area) const
{
    switch (mLook.glyph)
    {
        case Glyph::none: break;
        case Glyph::stepLeft:
        case Glyph::stepRight:
        {
            // Takes 30% off each side, so a 20 by 20 button gets an 8 by 8 triangle whose tip lies
            // on the middle of the side it points to.
            const auto inner = area.toFloat().reduced(0.3f * area.getWidth(), 0.3f * area.getHeight());
            juce::Path triangle;
            if (mLook.glyph == Glyph::stepLeft)
                triangle.addTriangle(inner.getX(), inner.getCentreY(), inner.getRight(), inner.getY(), inner.getRight(),
                                     inner.getBottom());
            else
                triangle.addTriangle(inner.getRight(), inner.getCentreY(), inner.getX(), inner.getY(), inner.getX(),
                                     inner.getBottom());
            g.setColour(mLook.glyphColour);
            g.fillPath(triangle);
            break;
        }
        case Glyph::cross:
            g.setColour(mLook.glyphColour);
            drawCross(g, area.toFloat());
            break;
        case Glyph::icon:
            // Without an icon hook or its art the button shows just its face.
            if (const auto* image = icon ? headerIcon(icon()) : nullptr)
            {
                // The inset is taken from the width for both axes: 0.22 of 30 is 6.6, rounded to
                // 7, which leaves 16 pixels. The icon keeps its proportions inside that space.
                const int inset = static_cast<int>(std::nearbyint(mLook.iconInset * area.getWidth()));
                g.drawImageWithin(*image, area.getX() + inset, area.getY() + inset, area.getWidth() - 2 * inset,
                                  area.getHeight() - 2 * inset, juce::RectanglePlacement::centred);
            }
            break;
        case Glyph::tintedIcon:
            // Drawn on the pad's face only.
            if (headerArt(MachineImage::pad_jpg) == nullptr)
                break;
            if (const auto* image = icon ? headerIcon(icon()) : nullptr)
            {
                const int i = static_cast<int>(std::nearbyint(mLook.iconInset * area.getWidth()));
                const auto target = area.reduced(i).toFloat();
                // The last argument of drawImage makes it fill the image's alpha with the current
                // colour, so the colour must be set first and the icon's own colours do not show.
                // Unlike the plain icon, this one is stretched to the target.
                g.setColour(mLook.glyphColour);
                g.drawImage(*image, target.getX(), target.getY(), target.getWidth(), target.getHeight(), 0, 0,
                            image->getWidth(), image->getHeight(), true);
            }
            break;
    }
}

//==============================================================================
HeaderLamp::HeaderLamp()
{
    // Neither the lamp nor any child of it catches the mouse, so a click falls through to whatever
    // lies behind.
    setInterceptsMouseClicks(false, false);
    setPaintingIsUnclipped(true);
}

void HeaderLamp::setLampBounds(juce::Rectangle<int> lamp)
{
    // A 10 by 10 lamp gets bounds of 18 by 18. An empty area must stay empty, since expanding it
    // would give a hidden lamp a visible size. paint takes the same margin off again.
    setBounds(lamp.isEmpty() ? juce::Rectangle<int>() : lamp.expanded(glowMargin));
}

void HeaderLamp::paint(juce::Graphics& g)
{
    if (!MachineAssets::isLoaded())
        return;
    // In the owner's coordinates, as the controls draw.
    g.setOrigin(-getPosition());
    // A lamp without its hook draws as unlit.
    drawLampGlow(g, lit && lit(), getBounds().reduced(glowMargin).toFloat());
}

//==============================================================================
void ViewSwitch::setSwitchBounds(juce::Rectangle<int> toggle)
{
    // Widened sideways only: a toggle 40 wide gets bounds 156 wide. paintAt and partAt both take
    // labelReach off again, so the three must agree.
    setBounds(toggle.isEmpty() ? juce::Rectangle<int>() : toggle.expanded(labelReach, 0));
}

ViewSwitch::Part ViewSwitch::partAt(juce::Point<int> point) const noexcept
{
    // Only x counts. With bounds 156 wide, 0 to 57 is the left label, 58 to 97 the toggle and from
    // 98 on the right label.
    if (point.x < labelReach)
        return Part::left;
    return point.x < getWidth() - labelReach ? Part::toggle : Part::right;
}

void ViewSwitch::paintAt(juce::Graphics& g, juce::Rectangle<int> area)
{
    const bool piano = showsPianoRoll && showsPianoRoll();
    const auto s = area.reduced(labelReach, 0);
    if (const auto* image = headerIcon(piano ? MachineAssets::WaveIcon::SwitchPiano : MachineAssets::WaveIcon::SwitchDrum))
        g.drawImageWithin(*image, s.getX(), s.getY(), s.getWidth(), s.getHeight(), juce::RectanglePlacement::centred);
    const auto font = hpal::editorFont(16.0f);
    g.setFont(font);
    g.setColour(hpal::colour(hpal::headerInk));
    // Places the text row just above the lamps: it ends 3 pixels below the switch's middle and the
    // lamps start 4 below it.
    const int labelY = s.getY() + s.getHeight() / 2 - 13;
    // The label runs from 58 to 12 pixels left of the switch, so it starts exactly at the edge
    // that labelReach gives; "Piano" mirrors it. Changing labelReach means changing these numbers
    // too.
    g.drawText("Grid", s.getX() - 58, labelY, 46, 16, juce::Justification::centredRight, false);
    g.drawText("Piano", s.getRight() + 12, labelY, 46, 16, juce::Justification::centredLeft, false);
    if (MachineAssets::isLoaded())
    {
        const int wg = juce::roundToInt(font.getStringWidthFloat("Grid"));
        const int wp = juce::roundToInt(font.getStringWidthFloat("Piano"));
        const int lampY = s.getY() + s.getHeight() / 2 + 4;
        // Centres the 10-pixel lamp under the drawn word, not under its box. "Grid" ends 12 pixels
        // left of the switch, so at a width of 30 its middle is 27 left and the lamp starts 32
        // left, which is 17 + 15. The piano lamp mirrors this.
        drawLampGlow(g, !piano, juce::Rectangle<int>(s.getX() - 17 - wg / 2, lampY, 10, 10).toFloat());
        drawLampGlow(g, piano, juce::Rectangle<int>(s.getRight() + 7 + wp / 2, lampY, 10, 10).toFloat());
    }
}

//==============================================================================
namespace
{
using Look = FaceButton::Look;

Look plainLook(FaceButton::Glyph glyph = FaceButton::Glyph::none, double iconInset = 0.22)
{
    Look look;
    look.glyph = glyph;
    look.glyphColour = hpal::colour(hpal::ink);
    look.iconInset = iconInset;
    return look;
}

Look iconLook(bool faceFollowsPressWhenDisabled)
{
    auto look = plainLook(FaceButton::Glyph::icon);
    // True for undo and redo, whose faces still move under a press when disabled; false for the
    // zoom buttons, which stay still.
    look.faceFollowsPressWhenDisabled = faceFollowsPressWhenDisabled;
    return look;
}

Look closeLook()
{
    Look look;
    look.face = FaceButton::Face::none;
    look.glyph = FaceButton::Glyph::cross;
    look.glyphColour = hpal::colour(hpal::headerInk);
    return look;
}

Look clearLook()
{
    Look look;
    look.face = FaceButton::Face::red;
    // The clear button's face does not move under a press, even where the pressed red art exists.
    look.showsPress = false;
    look.fallback = hpal::colour(hpal::clearFallback);
    look.glyph = FaceButton::Glyph::cross;
    look.glyphColour = juce::Colours::white;
    return look;
}

Look recordLook()
{
    // No glyph: the record lamp is a component of its own, placed separately.
    Look look;
    look.face = FaceButton::Face::red;
    look.fallback = hpal::colour(hpal::recordFallback);
    return look;
}

Look playLook()
{
    Look look;
    look.face = FaceButton::Face::pad;
    // Shown when the pad art is missing. The tinted icon is skipped then too, so play becomes a
    // plain rounded box.
    look.fallback = hpal::colour(hpal::panel).brighter(0.1f);
    look.glyph = FaceButton::Glyph::tintedIcon;
    look.glyphColour = juce::Colours::white;
    look.iconInset = 0.3;
    return look;
}
} // namespace

HeaderControls::HeaderControls()
    : close(closeLook()),
      undo(iconLook(true)),
      redo(iconLook(true)),
      segmentDown(plainLook(FaceButton::Glyph::stepLeft)),
      segmentUp(plainLook(FaceButton::Glyph::stepRight)),
      lengthDown(plainLook(FaceButton::Glyph::stepLeft)),
      lengthUp(plainLook(FaceButton::Glyph::stepRight)),
      zoomIn(iconLook(false)),
      zoomOut(iconLook(false)),
      scroll(plainLook()),
      clear(clearLook()),
      copy(plainLook()),
      paste(plainLook()),
      select(plainLook(FaceButton::Glyph::icon, 0.12)),
      play(playLook()),
      record(recordLook())
{
    // Icons that stay the same are set here. The play button's changes with the transport, so the
    // editor supplies that hook.
    undo.icon = [] { return MachineAssets::WaveIcon::Undo; };
    redo.icon = [] { return MachineAssets::WaveIcon::Redo; };
    zoomIn.icon = [] { return MachineAssets::WaveIcon::Zoom; };
    zoomOut.icon = [] { return MachineAssets::WaveIcon::Unzoom; };
    select.icon = [] { return MachineAssets::WaveIcon::Select; };
}

void HeaderControls::addTo(juce::Component& owner)
{
    // Inserting from index 0 upwards puts these controls behind the children the owner already
    // has, and the lamps, added last, in front of the buttons they may overlap. The owner does not
    // take ownership, so the controls remain members of this struct.
    int index = 0;
    for (auto* control : pressable())
        owner.addAndMakeVisible(*control, index++);
    owner.addAndMakeVisible(playLamp, index++);
    owner.addAndMakeVisible(recordLamp, index++);
    owner.addAndMakeVisible(songLamp, index);
}

void HeaderControls::place(const HeaderAreas& a)
{
    // These take their area as it is. The view switch and the lamps are set apart below because
    // their bounds are larger than the area the layout names.
    const std::pair<juce::Component*, juce::Rectangle<int>> placed[] = {
        {&close, a.close},           {&undo, a.undo},           {&redo, a.redo},
        {&segmentDown, a.segmentDown}, {&segmentUp, a.segmentUp}, {&lengthDown, a.lengthDown},
        {&lengthUp, a.lengthUp},     {&zoomIn, a.zoomIn},       {&zoomOut, a.zoomOut},
        {&scroll, a.scroll},         {&clear, a.clear},         {&copy, a.copy},
        {&paste, a.paste},           {&select, a.select},       {&play, a.play},
        {&record, a.record},         {&segment, a.segmentReadout}, {&length, a.lengthReadout},
        {&bank, a.bankReadout},      {&division, a.divisionReadout}, {&swing, a.swingReadout},
        {&tempo, a.tempoReadout}};
    for (const auto& [control, area] : placed)
        control->setBounds(area);
    viewSwitch.setSwitchBounds(a.modeSwitch);
    playLamp.setLampBounds(a.playLamp);
    recordLamp.setLampBounds(a.recordLamp);
    songLamp.setLampBounds(a.songLamp);
}

std::vector<HeaderControl*> HeaderControls::pressable()
{
    // This list decides which controls addTo adds with the lamps, in what order, and which get the
    // editor's drag and release hooks in wireHeader, so a new control has to appear here. The
    // pointers are to members and last only as long as this object.
    return {&close,  &undo,  &redo, &segmentDown, &segmentUp, &lengthDown, &lengthUp, &zoomIn,
            &zoomOut, &scroll, &clear, &copy,      &paste,     &select,     &play,     &record,
            &segment, &length, &bank, &division,  &swing,     &tempo,      &viewSwitch};
}
} // namespace ovra::ui::drumgrid
