/*
 * Lays out and paints the top strip of the machine, with its buttons, word mark, subtitle, lamps
 * and memory readout. Setters store state, skip unchanged values where that saves work, and ask
 * for a new layout or repaint. What changes rarely is painted into a cached layer under a key
 * built from the layout, while the readout is drawn live over it. The horizontal positions hang
 * together: the left buttons decide where the word mark starts, its end places the subtitle, and
 * the subtitle's end decides whether the readout has room. Portrait drops the subtitle, help
 * button and readout and shows the segment and song controls.
 */
#include "ui/face/HeaderComponent.h"

#include "ui/face/MachinePlate.h"
#include "ui/kit/MachineAssets.h"
#include "ui/kit/MachinePalette.h"

namespace ovra::ui
{
namespace
{
const juce::Identifier helpPassThrough{"ovraHelpPassThrough"};
const char* const subtitle = "12BIT SAMPLING PERCUSSION";
// Large enough that its thin letters stay whole when the machine is scaled to a small window.
constexpr float subtitleFontHeight = 14.0f;
const char* const badgeText = "SP1200 MODE";
// The memory readout's letters and the ground under them, clear of the meter's fill.
const juce::Colour readoutInk{0xFFF4F3F7};
const juce::Colour readoutGround{0xE61A191E};

// The glyph box (left x and width, whitespace excluded) and the ink bottom below the baseline
// of a run laid out at the origin.
struct RunMetrics
{
    float x = 0.0f;
    float width = 0.0f;
    float inkBottom = 0.0f;
};

// The line is laid out with its baseline at y 0, so a positive bottom of the outline is the depth
// of ink below the baseline. The box gives the horizontal extent; its x need not be 0, and callers
// subtract it to start a run exactly at their pen. Text without ink gives an inkBottom of 0.
RunMetrics measureRun(const juce::Font& font, const juce::String& text)
{
    juce::GlyphArrangement glyphs;
    glyphs.addLineOfText(font, text, 0.0f, 0.0f);
    const auto box = glyphs.getBoundingBox(0, -1, false);
    juce::Path outline;
    glyphs.createPath(outline);
    RunMetrics metrics;
    metrics.x = box.getX();
    metrics.width = box.getWidth();
    metrics.inkBottom = outline.isEmpty() ? 0.0f : outline.getBounds().getBottom();
    return metrics;
}

float glyphWidth(const juce::Font& font, const juce::String& text)
{
    return measureRun(font, text).width;
}

// Each channel c becomes 255 - (255 - c) / factor, truncated; alpha kept.
juce::Colour brighterBy(juce::Colour c, float factor)
{
    // Divides the distance to white, so a factor above 1 lightens and 255 stays 255. The button
    // disc's red of 51 at factor 1.12 becomes 255 - 204 / 1.12 = 72.86, cut to 72.
    const auto channel = [factor](juce::uint8 v)
    { return static_cast<juce::uint8>(255.0f - (255.0f - static_cast<float>(v)) / factor); };
    return juce::Colour(channel(c.getRed()), channel(c.getGreen()), channel(c.getBlue()), c.getAlpha());
}

// The product name in its three runs: first letter, the two middle letters, last letter.
const juce::String nameRuns[3] = {"O", "vr", "a"};
} // namespace

HeaderComponent::HeaderComponent()
{
    setComponentID("header");
    const auto& settingsIcon = ovra::ui::MachineAssets::image(ovra::ui::MachineImage::settings_png);
    settingsButton.setComponentID("settingsButton");
    // One picture serves all three states, at opacity 1.0, 0.8 under the mouse and 0.6 when
    // pressed. The first false leaves the size to resized, and the final 0.0 makes the whole box
    // clickable, clear pixels included.
    settingsButton.setImages(false, true, true, settingsIcon, 1.0f, {}, settingsIcon, 0.8f, {}, settingsIcon,
                             0.6f, {}, 0.0f);
    settingsButton.setMouseClickGrabsKeyboardFocus(false);
    settingsButton.onClick = [this]
    {
        if (onSettingsClicked)
            onSettingsClicked();
    };
    addAndMakeVisible(settingsButton);

    helpButton.setTooltip("Help");
    addAndMakeVisible(helpButton);

    using WaveIcon = ovra::ui::MachineAssets::WaveIcon;
    setUpIconButton(undoButton, ovra::ui::MachineAssets::waveIcon(WaveIcon::Undo), "undoButton", "Undo",
                    onUndoClicked);
    setUpIconButton(redoButton, ovra::ui::MachineAssets::waveIcon(WaveIcon::Redo), "redoButton", "Redo",
                    onRedoClicked);

    viewsButton.setComponentID("viewsButton");
    viewsButton.setTitle("Views");
    viewsButton.setMouseClickGrabsKeyboardFocus(false);
    viewsButton.getProperties().set(helpPassThrough, 1);
    viewsButton.onClick = [this]
    {
        if (onViewsClicked)
            onViewsClicked();
    };
    // addChildComponent leaves the button hidden; updateLeftButtons decides when it is seen.
    addChildComponent(viewsButton);

    menuButton.setComponentID("menuButton");
    menuButton.setTitle("Menu");
    menuButton.setTooltip("Menu");
    menuButton.setMouseClickGrabsKeyboardFocus(false);
    menuButton.getProperties().set(helpPassThrough, 1);
    menuButton.onClick = [this]
    {
        if (onMenuClicked)
            onMenuClicked();
    };
    addChildComponent(menuButton);

    segSongButton = std::make_unique<ButtonComponent>(ButtonType::Standard);
    segSongButton->setComponentID("button-header-seg-song");
    segSongButton->onPress = [this]
    {
        if (onSegSongClicked)
            onSegSongClicked();
    };
    addChildComponent(*segSongButton);
    segLed.setComponentID("led-header-seg");
    songLed.setComponentID("led-header-song");
    // Starts in the state that setSongModeLamps(false) gives, so one of the two lamps is lit
    // before the first call.
    segLed.setLit(true);
    addChildComponent(segLed);
    addChildComponent(songLed);
}

HeaderComponent::~HeaderComponent() = default;

// The hook is taken by reference and captured that way, so a handler assigned after construction
// is found at the next click. It must therefore live as long as the button: pass a member, not a
// local. The button starts hidden and disabled.
void HeaderComponent::setUpIconButton(juce::ImageButton& button, const juce::Image& icon,
                                      const juce::String& id, const juce::String& title,
                                      std::function<void()>& hook)
{
    button.setImages(false, true, true, icon, 1.0f, {}, icon, 0.8f, {}, icon, 0.6f, {}, 0.0f);
    button.setComponentID(id);
    button.setTitle(title);
    button.onClick = [&hook]
    {
        if (hook)
            hook();
    };
    button.setMouseClickGrabsKeyboardFocus(false);
    button.setEnabled(false);
    addChildComponent(button);
}

void HeaderComponent::updateLeftButtons()
{
    // Both buttons sit at the left edge, so at most one may show. Portrait always shows Views;
    // landscape shows Views when wanted, otherwise Menu if there is a handler. wordMarkStart tests
    // the same cases, so keep the two in step.
    viewsButton.setVisible(viewsButtonWanted || portrait);
    menuButton.setVisible(!viewsButtonWanted && !portrait && static_cast<bool>(onMenuClicked));
}

void HeaderComponent::setMenuHandler(std::function<void()> handler)
{
    onMenuClicked = std::move(handler);
    // An empty handler hides the button. The layout is redone because the word mark moves between
    // 32 and 52 with it.
    menuButton.setVisible(onMenuClicked && !portrait && !viewsButtonWanted);
    resized();
    repaint();
}

void HeaderComponent::setPortraitLayout(bool newPortrait)
{
    if (newPortrait == portrait)
        return;
    portrait = newPortrait;
    // Visibility is settled before resized and repaint, since meterArea looks at whether the help
    // button is visible.
    updateLeftButtons();
    helpButton.setVisible(!portrait);
    segSongButton->setVisible(portrait);
    segLed.setVisible(portrait);
    songLed.setVisible(portrait);
    resized();
    repaint();
}

void HeaderComponent::setViewsButtonWanted(bool wanted)
{
    if (wanted == viewsButtonWanted)
        return;
    viewsButtonWanted = wanted;
    updateLeftButtons();
    resized();
    repaint();
}

void HeaderComponent::setSongModeLamps(bool song)
{
    // The two lamps are always set opposite to each other.
    songLed.setLit(song);
    segLed.setLit(!song);
}

void HeaderComponent::setUndoRedoEnabled(bool canUndo, bool canRedo)
{
    // Only the enabled state changes; whether the buttons are visible is not touched.
    undoButton.setEnabled(canUndo);
    redoButton.setEnabled(canRedo);
}

void HeaderComponent::setRemReadout(const juce::String& text, juce::Colour colour, float fraction)
{
    // Repeated reports of the same readout cost no repaint. remReadoutShown is part of the test so
    // that the first readout after a clear gets through even if its values equal the cleared ones.
    // The fraction is compared exactly, so the smallest change repaints.
    if (remReadoutShown && text == remReadoutText && colour == remReadoutColour &&
        (fraction == remReadoutFraction))
        return;
    remReadoutText = text;
    remReadoutColour = colour;
    remReadoutFraction = fraction;
    remReadoutShown = true;
    ++mReadoutRepaints;
    repaint();
}

void HeaderComponent::clearRemReadout()
{
    if (remReadoutText.isEmpty() && remReadoutColour == juce::Colour(0x00000000) && !remReadoutShown)
        return;
    remReadoutText.clear();
    remReadoutColour = juce::Colour(0x00000000);
    remReadoutFraction = 0.0f;
    remReadoutShown = false;
    ++mReadoutRepaints;
    repaint();
}

void HeaderComponent::setReservedRightWidth(float px)
{
    if (px == reservedRightWidth)
        return;
    // A repaint is enough: meterArea is worked out anew at each paint, and no child component
    // depends on this width.
    reservedRightWidth = px;
    repaint();
}

void HeaderComponent::resized()
{
    const int w = getWidth();
    const int h = getHeight();
    // Takes a slot of n pixels from the right end of the area (or what is left of it).
    int right = 0;
    int left = 0;
    const auto take = [&](int n)
    {
        // Never takes more than is left, so on a narrow strip the later slots shrink to nothing
        // instead of passing the left limit. The buttons centred in them keep their full size.
        const int size = juce::jmin(n, right - left);
        right -= size;
        return juce::Range<int>(right, right + size);
    };
    const auto centreIn = [](juce::Range<int> slot, int size)
    { return slot.getStart() + (slot.getLength() - size) / 2; };

    if (portrait)
    {
        // 37.5 and 47.4 are the word mark's 30 and 37.92 times the portrait scale of 1.25, so m is
        // the width of the mark as drawn. The 26 added below is its start at 12 plus a gap of 14.
        const float m = glyphWidth(ovra::ui::MachineAssets::boldFont(37.5f), nameRuns[0]) +
                        glyphWidth(ovra::ui::MachineAssets::boldFont(47.4f), nameRuns[1]) +
                        glyphWidth(ovra::ui::MachineAssets::boldFont(37.5f), nameRuns[2]);
        viewsButton.setBounds(juce::roundToInt(m) + 26, h / 2 - 21, 42, 42);
        left = 12;
        right = w - 10;
        const auto settings = take(44);
        settingsButton.setBounds(centreIn(settings, 44), (h - 44) / 2, 44, 44);
        // These two slots hold no component: a gap of 8 beside the settings button, then 52 for
        // the word SONG that paintPlate writes to the right of its lamp.
        take(8);
        take(52);
        const auto song = take(12);
        songLed.setBounds(centreIn(song, 12), (h - 12) / 2, 12, 12);
        take(6);
        const auto key = take(40);
        segSongButton->setBounds(centreIn(key, 40), (h - 38) / 2, 40, 38);
        take(6);
        const auto seg = take(12);
        segLed.setBounds(centreIn(seg, 12), (h - 12) / 2, 12, 12);
        return;
    }
    // Set even while hidden, so either left button is in place once it is shown.
    menuButton.setBounds(14, (h - 26) / 2, 26, 26);
    viewsButton.setBounds(14, (h - 36) / 2, 36, 36);
    left = 0;
    right = w - 8;
    // At width 1000 the settings button takes 956 to 992; after the 8 and the 44, which stay
    // empty, the help button takes 868 to 904.
    const auto settings = take(36);
    settingsButton.setBounds(centreIn(settings, 36), (h - 36) / 2, 36, 36);
    take(8);
    take(44);
    const auto help = take(36);
    helpButton.setBounds(centreIn(help, 36), (h - 36) / 2, 36, 36);
}

float HeaderComponent::wordMarkStart() const
{
    if (portrait)
        return 12.0f;
    // Each start lies 12 past the button before it: Views ends at 14 + 36 = 50, so 62, and Menu at
    // 14 + 26 = 40, so 52. With no button the mark starts at 32.
    if (viewsButtonWanted)
        return 62.0f;
    return onMenuClicked ? 52.0f : 32.0f;
}

float HeaderComponent::wordMarkEnd() const
{
    const float s = portrait ? 1.25f : 1.0f;
    const auto outer = ovra::ui::MachineAssets::boldFont(30.0f * s);
    const auto middle = ovra::ui::MachineAssets::boldFont(37.92f * s);
    // Adds the same measured widths by which faceLabels moves its pen; a change to the fonts or
    // runs there has to be made here as well.
    return wordMarkStart() + glyphWidth(outer, nameRuns[0]) + glyphWidth(middle, nameRuns[1]) +
           glyphWidth(outer, nameRuns[2]);
}

float HeaderComponent::subtitleEnd() const
{
    const auto font = ovra::ui::MachineAssets::boldFont(subtitleFontHeight);
    // Walks the subtitle as faceLabels does, with the same 22.4 gap and 9.6 spacing. A space has
    // no width but still adds its 9.6, so words stand 19.2 apart. The result includes the 9.6
    // after the last letter.
    float pen = wordMarkEnd() + 22.4f;
    const juce::String text(subtitle);
    for (int i = 0; i < text.length(); ++i)
    {
        const auto c = text.substring(i, i + 1);
        pen += (c == " " ? 0.0f : glyphWidth(font, c)) + 9.6f;
    }
    return pen;
}

juce::Rectangle<float> HeaderComponent::meterArea() const
{
    // Reads the bounds set by resized, so it is valid only after a layout. With help at 868 and
    // nothing reserved, the meter runs from 688 to 860.
    const float anchor =
        static_cast<float>(helpButton.isVisible() ? helpButton.getX() : settingsButton.getX());
    const float x1 = anchor - 8.0f - reservedRightWidth;
    return {x1 - 172.0f, static_cast<float>(getHeight()) / 2.0f - 12.0f, 172.0f, 24.0f};
}

std::vector<ovra::ui::FaceLabel> HeaderComponent::faceLabels() const
{
    const auto h = static_cast<float>(getHeight());
    const float s = portrait ? 1.25f : 1.0f;
    const auto outer = ovra::ui::MachineAssets::boldFont(30.0f * s);
    const auto middle = ovra::ui::MachineAssets::boldFont(37.92f * s);
    const juce::Font runFonts[3] = {outer, middle, outer};
    std::vector<ovra::ui::FaceLabel> labels;
    // The runs sit on one baseline, their ink edge to edge.
    const float baseline =
        h - (middle.getHeight() - middle.getAscent()) + measureRun(middle, nameRuns[1]).inkBottom;
    float pen = wordMarkStart();
    for (int i = 0; i < 3; ++i)
    {
        const auto run = measureRun(runFonts[i], nameRuns[i]);
        // Taking off each run's own inkBottom brings the lowest ink of all three to one line: a
        // run that dips 0.5 below its baseline is drawn 0.5 higher than one that ends on it.
        const float top = baseline - run.inkBottom - runFonts[i].getAscent();
        labels.push_back(
            {nameRuns[i],
             runFonts[i],
             {pen - run.x, top, runFonts[i].getStringWidthFloat(nameRuns[i]), runFonts[i].getHeight()},
             juce::Justification::topLeft,
             ovra::ui::palette::stripLegend});
        // Moves on by the measured width, not the font's advance, so no side bearing opens a gap
        // between the runs.
        pen += run.width;
    }
    if (portrait)
        return labels;

    // The subtitle, letter-spaced: each letter in a cell of its own.
    const auto subtitleFont = ovra::ui::MachineAssets::boldFont(subtitleFontHeight);
    pen += 22.4f;
    const juce::String text(subtitle);
    for (int i = 0; i < text.length(); ++i)
    {
        const auto c = text.substring(i, i + 1);
        const float cell = c == " " ? 0.0f : glyphWidth(subtitleFont, c);
        // A space gets no label of its own; only the pen moves.
        if (c != " ")
            labels.push_back({c,
                              subtitleFont,
                              {pen, -4.0f, subtitleFont.getStringWidthFloat(c), h - 4.0f},
                              juce::Justification::centredBottom,
                              ovra::ui::palette::stripCaption});
        pen += cell + 9.6f;
    }
    return labels;
}

void HeaderComponent::paintPlate(juce::Graphics& g)
{
    const auto w = static_cast<float>(getWidth());
    const auto h = static_cast<float>(getHeight());
    // The plate goes first because the labels and lamp bezels lie on it. The counter rises only
    // when the helper returns true.
    if (ovra::ui::paintMachinePlateRows(mPlateLayer, g, w, h, true))
        ++mPlateRowFills;

    const auto labels = faceLabels();
    for (size_t i = 0; i < labels.size(); ++i)
    {
        const auto& label = labels[i];
        // Relies on faceLabels putting the three runs of the word mark first; a label inserted
        // before them would be drawn the wrong way. Box top plus ascent gives back the baseline
        // worked out there.
        if (i < 3)
        {
            // The word mark is laid out on its baseline, as its box was measured.
            g.setColour(label.colour);
            juce::GlyphArrangement glyphs;
            glyphs.addLineOfText(label.font, label.text, label.box.getX(),
                                 label.box.getY() + label.font.getAscent());
            glyphs.draw(g);
        }
        else
            ovra::ui::drawFaceLabel(g, label);
    }

    if (portrait)
    {
        // The lamps are dark pictures on a dark strip: each sits in a light bezel, so that the
        // one that is out still shows where it is.
        g.setColour(ovra::ui::palette::stripCaption.withAlpha(static_cast<juce::uint8>(0xB0)));
        // Widening by 0.75, half the stroke, lays the inner edge of the ring on the lamp's edge: a
        // 12 wide lamp gets a ring of 15 outside and 12 inside.
        for (const auto* lamp : {&segLed, &songLed})
            g.drawEllipse(lamp->getBounds().toFloat().expanded(0.75f), 1.5f);
        g.setColour(ovra::ui::palette::stripLegend);
        g.setFont(ovra::ui::MachineAssets::boldFont(19.0f));
        // Both words keep 4 from their lamp: the SEG box ends 4 to its left, and SONG starts 4 to
        // the right.
        const auto seg = segLed.getBounds();
        g.drawText("SEG", seg.getX() - 44, seg.getY() + (seg.getHeight() - 24) / 2, 40, 24,
                   juce::Justification::centredRight, false);
        g.drawText("SONG", songLed.getRight() + 4, getHeight() / 2 - 12, 52, 24,
                   juce::Justification::centredLeft, false);
    }
}

void HeaderComponent::paint(juce::Graphics& g)
{
    // The plate, the word mark and the legends change only with the layout.
    using ovra::ui::mixLayerKey;
    // Whatever paintPlate draws from must be mixed into this key or be part of the bounds;
    // otherwise the old picture would stay on screen after a change.
    auto key = mixLayerKey(ovra::ui::layerKeySeed, portrait ? 1u : 0u);
    key = mixLayerKey(key, static_cast<std::uint64_t>(wordMarkStart() * 16.0f));
    const auto position = [](juce::Point<int> p)
    {
        // Packs x into the low and y into the high 32 bits. Going through uint32 first keeps a
        // negative x from spreading its sign bits over y.
        return static_cast<std::uint64_t>(static_cast<std::uint32_t>(p.x)) |
               (static_cast<std::uint64_t>(static_cast<std::uint32_t>(p.y)) << 32);
    };
    // The corners from which the legends are placed: SEG from its lamp's left, SONG from its
    // lamp's right.
    key = mixLayerKey(key, position(segLed.getPosition()));
    key = mixLayerKey(key, position(songLed.getBounds().getTopRight()));
    key = mixLayerKey(key, ovra::ui::layerKeyOf(
                               ovra::ui::MachineAssets::image(ovra::ui::MachineImage::headerfooterbg_png)));
    mPlateLayer.draw(g, this, getLocalBounds(), key, [this](juce::Graphics& plate) { paintPlate(plate); });
    if (portrait)
        return;

    if (!remReadoutShown || remReadoutText.isEmpty())
        return;
    const auto meter = meterArea();
    const float top = meter.getY();
    const auto badgeFont = ovra::ui::MachineAssets::boldFont(12.0f);
    const float t = glyphWidth(badgeFont, badgeText);
    // 31 is the 22 in front of the text, which holds the dot, plus 9 after it.
    const float badgeWidth = t + 31.0f;
    const float badgeLeft = meter.getX() - 8.0f - badgeWidth;
    // Unless the badge clears the subtitle by more than 8, the whole readout is left out, meter
    // included.
    if (!(badgeLeft > subtitleEnd() + 8.0f))
        return;
    g.setColour(juce::Colour(0xFF33303B));
    g.fillRoundedRectangle(badgeLeft, top, badgeWidth, 24.0f, 12.0f);
    // The halo of 11 and the dot of 7 share one centre, 12.5 from the badge's left and 12 below
    // its top.
    g.setColour(remReadoutColour.withAlpha(static_cast<juce::uint8>(0x59)));
    g.fillEllipse(badgeLeft + 7.0f, top + 6.5f, 11.0f, 11.0f);
    g.setColour(remReadoutColour);
    g.fillEllipse(badgeLeft + 9.0f, top + 8.5f, 7.0f, 7.0f);
    g.setColour(juce::Colour(0xFFE9E8EE));
    g.setFont(badgeFont);
    g.drawText(badgeText, juce::Rectangle<float>(badgeLeft + 22.0f, top, t, 24.0f),
               juce::Justification::centredLeft, false);
    g.setColour(juce::Colour(0x3D33303B));
    g.fillRoundedRectangle(meter, 5.0f);
    const float f = remReadoutFraction;
    if (f > 0.0f)
    {
        // The track's right corners begin 167 along its 172, and 0.97 of 172 is 166.8, so only a
        // fill that reaches them is rounded there. The fill is at least 10 wide to hold its two 5
        // corners: 0.02 would give 3.4 and is drawn as 10. The fraction is not limited here, so it
        // must not exceed 1.
        const bool roundRight = f > 0.97f;
        juce::Path fill;
        fill.addRoundedRectangle(meter.getX(), top, juce::jmax(172.0f * f, 10.0f), 24.0f, 5.0f, 5.0f, true,
                                 roundRight, true, roundRight);
        g.setColour(remReadoutColour.withAlpha(static_cast<juce::uint8>(0xD9)));
        g.fillPath(fill);
        g.setColour(brighterBy(remReadoutColour, 1.4f));
        // The tick's right edge marks the true value, 86 at a fraction of 0.5, even where the fill
        // was widened to 10.
        g.fillRect(meter.getX() + 172.0f * f - 1.5f, top + 1.5f, 1.5f, 21.0f);
    }
    g.setColour(juce::Colour(0x5A33303B));
    // The inset of 0.5 keeps the 1 wide outline inside the track's edge.
    g.drawRoundedRectangle(meter.getX() + 0.5f, top + 0.5f, 171.0f, 23.0f, 5.0f, 1.0f);
    // The readout lies on the dark track and on the fill of any status colour: its letters are
    // light on a dark ground of their own, the fill showing on either side and at its tick.
    const auto readoutFont = ovra::ui::MachineAssets::boldFont(13.5f);
    // Leaves 6 on either side of the text, but never covers the outer 2 at each end of the meter.
    const float textWidth = juce::jmin(meter.getWidth() - 4.0f, readoutFont.getStringWidthFloat(remReadoutText) + 12.0f);
    g.setColour(readoutGround);
    g.fillRoundedRectangle(meter.withSizeKeepingCentre(textWidth, 18.0f), 4.0f);
    g.setColour(readoutInk);
    g.setFont(readoutFont);
    g.drawText(remReadoutText, meter, juce::Justification::centred, false);
}

ovra::ui::HelpTarget HeaderComponent::helpTargetAt(juce::Point<int> point) const
{
    if (portrait || !remReadoutShown || remReadoutText.isEmpty())
        return {};
    const auto meter = meterArea();
    // The edges are rounded outwards so that partly covered pixels count: at height 61, 18.5 to
    // 42.5 becomes 18 to 43. The area begins 130 left of the meter to take in the side where the
    // badge is drawn.
    const int m = static_cast<int>(std::floor(meter.getX()));
    const int top = static_cast<int>(std::floor(static_cast<float>(getHeight()) / 2.0f - 12.0f));
    const int bottom = static_cast<int>(std::ceil(static_cast<float>(getHeight()) / 2.0f + 12.0f));
    const int right = static_cast<int>(std::ceil(meter.getX() + 172.0f));
    const juce::Rectangle<int> area(m - 130, top, right - (m - 130), bottom - top);
    if (area.contains(point))
        return {"header.rem", area};
    return {};
}

//==============================================================================
void HeaderComponent::MenuButton::paintButton(juce::Graphics& g, bool highlighted, bool down)
{
    // The bars are the legend's ink: inside a host this button is the only way into the menus,
    // and the plate it lies on is dark.
    const auto alpha = highlighted ? 255 : juce::roundToInt(0.85f * 255.0f);
    g.setColour(ovra::ui::palette::stripLegend.withAlpha(static_cast<juce::uint8>(alpha)));
    const float width = static_cast<float>(getWidth());
    const float height = static_cast<float>(getHeight());
    // The bars fill a centred square of side m less 12 percent at each edge. At 26 by 26 they are
    // 19.76 long and 2.77 thick, with tops at 3.12, 11.62 and 20.11; a press moves them down by 1.
    const float m = juce::jmin(width, height);
    const float length = juce::jmax(m - 0.24f * m, 0.0f);
    const float thickness = juce::jmax(0.14f * length, 2.0f);
    const float x = width / 2.0f - m / 2.0f + 0.12f * m;
    const float y0 = height / 2.0f - m / 2.0f + 0.12f * m + (down ? 1.0f : 0.0f);
    for (const float y : {y0, y0 + (length - thickness) / 2.0f, y0 + (length - thickness)})
        g.fillRoundedRectangle(x, y, length, thickness, thickness / 2.0f);
}

void HeaderComponent::ViewsButton::paintButton(juce::Graphics& g, bool highlighted, bool down)
{
    auto area = juce::Rectangle<float>(1.0f, 1.0f, juce::jmax(0.0f, static_cast<float>(getWidth()) - 2.0f),
                                       juce::jmax(0.0f, static_cast<float>(getHeight()) - 2.0f));
    // Shrinks the pressed disc about the same centre: in a 36 button it goes from 34 wide at 1 to
    // 31 wide at 2.5, both centred on 18.
    if (down)
        area = juce::Rectangle<float>(2.5f, 2.5f, juce::jmax(0.0f, area.getWidth() - 3.0f),
                                      juce::jmax(0.0f, area.getHeight() - 3.0f));
    const juce::Colour disc(0xFF33303B);
    g.setColour(highlighted && !down ? brighterBy(disc, 1.12f) : disc);
    g.fillEllipse(area);
    g.setColour(juce::Colour(0xFFE9E8EE));
    const float barLength = 0.44f * area.getWidth();
    const float thickness = 0.075f * area.getHeight();
    const float cx = area.getCentreX();
    const float cy = area.getCentreY();
    // The bars are spaced evenly by 0.16 of the disc's height, and the middle one lies 0.04 above
    // its centre.
    for (const float offset : {-0.2f, -0.04f, 0.12f})
    {
        const float centre = cy + offset * area.getHeight();
        g.fillRoundedRectangle(cx - barLength / 2.0f, centre - thickness / 2.0f, barLength, thickness,
                               thickness / 2.0f);
    }
}
} // namespace ovra::ui
