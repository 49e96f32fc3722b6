// What the rack paints itself (title band, transport square, Solo button, DSP meter, close
// cross, header chips, the playing-mix banner) and its 66 ms refresh tick.
#include "ui/effects/rack/EffectsRackComponent.h"

#include "engine/AudioEngine.h"
#include "model/MixPool.h"
#include "model/MixerGroups.h"
#include "model/PadNumbering.h"
#include "ui/effects/EffectPickerComponent.h"
#include "ui/effects/rack/RackColours.h"
#include "ui/effects/rack/RackLcdChip.h"
#include "ui/kit/LampGlow.h"
#include "ui/kit/MachineAssets.h"
#include "ui/kit/StaticLayer.h"

#include <cstdint>

namespace ovra::ui
{
namespace
{
// The title: the first letter of each word bold, the rest regular. Returns the pen's end.
float drawTitle(juce::Graphics& g, int inner)
{
    // Each word is laid out as two runs, its first letter in bold and the rest in regular, both at
    // 27 so that they share one baseline.
    const auto bold = MachineAssets::boldFont(27.0f);
    const auto regular = MachineAssets::regularFont(27.0f);
    // Centres the text in the part of the band that starts 8 pixels down. With inner 44 and a font
    // height of 27 the text's top is at 8 + 8.5 = 16.5, and the ascent takes it down to the
    // baseline.
    const float baseline = 8.0f + (static_cast<float>(inner) - bold.getHeight()) * 0.5f + bold.getAscent();
    juce::GlyphArrangement glyphs;
    float x = 16.0f;
    const juce::StringArray words{"Effects", "Rack"};
    for (int i = 0; i < words.size(); ++i)
    {
        const auto& word = words[i];
        glyphs.addLineOfText(bold, word.substring(0, 1), x, baseline);
        // The box spans everything laid out so far, whitespace included, so its right edge is the
        // pen. Left out, the space after "Effects" would not count and "Rack" would close up to
        // it.
        x = glyphs.getBoundingBox(0, -1, true).getRight();
        glyphs.addLineOfText(regular, word.substring(1) + (i + 1 < words.size() ? " " : ""), x, baseline);
        x = glyphs.getBoundingBox(0, -1, true).getRight();
    }
    // Light on the dark header texture.
    g.setColour(RackColours::headerInk);
    glyphs.draw(g);
    return x;
}
} // namespace

// A load of 1.0 reads 100%, and the figure stops at 125%: a load of 2.0 gives "DSP 125%  HIGH".
// The HIGH test uses the unrounded load, so 0.796 reads 80% without it.
juce::String EffectsRackComponent::dspMeterText(float load)
{
    const float v = juce::jlimit(0.0f, 1.25f, load);
    return "DSP " + juce::String(juce::roundToInt(v * 100.0f)) + "%" + (v >= 0.8f ? "  HIGH" : "");
}

// Shares its 0.8 limit with dspMeterText, so the bar leaves the accent colour exactly when HIGH
// appears. 0.79 is accent, 0.8 up to just below 1.0 is warning, and 1.0 or more is danger.
juce::Colour EffectsRackComponent::dspMeterColour(float load)
{
    const float v = juce::jlimit(0.0f, 1.25f, load);
    return v < 0.8f ? RackColours::accent : v < 1.0f ? RackColours::warning : RackColours::danger;
}

// Falls back to "Presets" when a stored mix is playing, when there are no menus yet to ask, or
// when no preset name is held.
juce::String EffectsRackComponent::chainPresetChipText() const
{
    const auto loaded = !mPlayingMix.active && mMenus != nullptr ? mMenus->loadedChainPresetName() : juce::String();
    return loaded.isNotEmpty() ? loaded : juce::String("Presets");
}

// The title band must come first: it covers the header, and drawing it sets mHeaderTitleRight,
// from which the transport square and then the Solo button are placed.
void EffectsRackComponent::paint(juce::Graphics& g)
{
    const int h = getHeight();
    const int band = juce::jmin(h, 60);
    // At a height of 60 or more the band is 60 and inner is 44. A component only 10 high gets a
    // band of 10 and an inner of 0, not a negative one.
    const int inner = juce::jmax(0, band - 16);
    const bool assets = MachineAssets::isLoaded();
    paintTitleBand(g, band, inner, assets);
    paintCloseAndDspMeter(g, inner);
    // Centres the 36 pixel squares in the inner part: (44 - 36) / 2 + 8 = 12 at full band height.
    const int ty = (inner - 36) / 2 + 8;
    paintTransport(g, mHeaderTitleRight, ty);
    paintSolo(g, mHeaderTitleRight, ty, assets);
    if (assets)
        paintHeaderChips(g);
    paintNotices(g, assets);
}

void EffectsRackComponent::paintTitleBand(juce::Graphics& g, int band, int inner, bool assets)
{
    const int w = getWidth();
    const int h = getHeight();
    // The band's texture and the title are one opaque layer, made once per size.
    const auto& texture = MachineAssets::image(MachineImage::headerfooterbg_png);
    const bool textured = assets && texture.isValid();
    // The key must change with whatever changes the layer's look beyond its size: here the
    // texture, or 0 for the plain panel fill, and the inner height that places the title.
    const auto headerKey = ui::mixLayerKey(ui::mixLayerKey(ui::layerKeySeed, textured ? ui::layerKeyOf(texture) : 0),
                                           static_cast<std::uint64_t>(inner));
    mHeaderLayer.draw(
        g, this, {0, 0, w, band}, headerKey,
        [&](juce::Graphics& layer)
        {
            if (textured)
            {
                juce::Graphics::ScopedSaveState state(layer);
                layer.setTiledImageFill(texture, 0, 0, 1.0f);
                layer.fillRect(0, 0, w, band);
            }
            else
            {
                layer.setColour(RackColours::panel);
                layer.fillRect(0, 0, w, band);
            }
            // Measured while the layer is made, so a paint that reuses the layer keeps the value
            // from before. The title is followed by 18 pixels of space; without assets no title is
            // drawn and the transport starts at 34.
            mHeaderTitleRight = assets ? juce::roundToInt(drawTitle(layer, inner)) + 18 : 34;
        },
        true);
    if (h > band)
    {
        g.setColour(RackColours::background);
        g.fillRect(0, band, w, h - band);
    }
}

void EffectsRackComponent::paintCloseAndDspMeter(juce::Graphics& g, int inner)
{
    const int cw = juce::jmax(getWidth() - 32, 0);
    const int inset = closeCornerInset();
    const int closeX = cw - inset - 22;
    // Stored for mouseMove, which tests the pointer against it, so the hover area follows the
    // cross after a resize.
    mCloseBounds = {closeX, inner / 2, 22, 22};
    {
        g.setColour(mCloseHovered ? juce::Colours::white : RackColours::headerInk);
        // The 8.8 pixel cross is centred in its 22 pixel square: 6.6 + 8.8 + 6.6 = 22.
        const float x1 = static_cast<float>(closeX) + 6.6f;
        const float y1 = static_cast<float>(inner / 2) + 6.6f;
        g.drawLine(x1, y1, x1 + 8.8f, y1 + 8.8f, 2.2f);
        g.drawLine(x1, y1 + 8.8f, x1 + 8.8f, y1, 2.2f);
    }

    const auto meter = dspMeterBounds();
    // Empty until the first paint; timerCallback skips the header repaint for as long as it is.
    mDspMeterBounds = meter;
    g.setColour(RackColours::background);
    g.fillRect(meter);
    const float v = juce::jlimit(0.0f, 1.25f, mDspLoad);
    g.setColour(dspMeterColour(v));
    // The bar stops at the full width although the text goes on: a load of 1.1 fills the meter and
    // reads 110%, while 0.5 fills half.
    g.fillRect(meter.getX(), meter.getY(), juce::jmax(0, juce::roundToInt(juce::jmin(v, 1.0f) * static_cast<float>(meter.getWidth()))),
               meter.getHeight());
    g.setColour(RackColours::text);
    g.setFont(MachineAssets::regularFont(12.0f));
    g.drawText(dspMeterText(v), meter, juce::Justification::centred, false);
}

void EffectsRackComponent::paintTransport(juce::Graphics& g, int tx, int ty)
{
    mTransportBounds = {tx, ty, 36, 36};
    g.setColour(juce::Colour(0xFF1E1E1E));
    g.fillRoundedRectangle(mTransportBounds.toFloat(), 4.0f);
    if (const auto& pad = MachineAssets::image(MachineImage::pad_jpg); pad.isValid())
        g.drawImage(pad, mTransportBounds.toFloat());
    if (const auto& icon = MachineAssets::waveIcon(mTransportPlaying ? MachineAssets::WaveIcon::Stop : MachineAssets::WaveIcon::Play);
        icon.isValid())
    {
        // 36 * 0.3 rounds to 11, which leaves 36 - 22 = 14 pixels for the icon on each side.
        const int k = juce::roundToInt(36 * 0.3);
        const auto area = juce::Rectangle<int>(tx + k, ty + k, juce::jmax(36 - 2 * k, 0), juce::jmax(36 - 2 * k, 0));
        juce::Graphics::ScopedSaveState state(g);
        // The icon's own square first, so that the alpha mask is laid over 14 x 14 pixels only.
        g.reduceClipRegion(area);
        // The icon serves as a clip mask and not as a picture: the white fill below shows through
        // its alpha, so its own colours do not matter. The saved state lifts the clip again for
        // what is painted next.
        g.reduceClipRegion(icon, juce::RectanglePlacement(juce::RectanglePlacement::stretchToFit)
                                     .getTransformToFit(icon.getBounds().toFloat(), area.toFloat()));
        g.setColour(juce::Colours::white);
        g.fillRect(area);
    }
}

void EffectsRackComponent::paintSolo(juce::Graphics& g, int tx, int ty, bool assets)
{
    // Cleared first, so a hidden button leaves empty bounds and timerCallback does not repaint a
    // place where nothing is shown.
    mSoloBounds = {};
    // The master chain has no Solo button, nor has a group without pads or a pad index that is not
    // a valid pad number.
    const bool soloShown = (mTargetKind == EffectChainTarget::Pad && isValidPadNumber(mTargetIndex)) ||
                           (mTargetKind == EffectChainTarget::Group &&
                            !mServices.groups.padsOfGroup(mTargetIndex).empty());
    if (soloShown)
    {
        // Sits 10 pixels to the right of the 36 pixel transport square.
        const juce::Rectangle<int> s(tx + 36 + 10, ty, 64, 36);
        mSoloBounds = s;
        const auto& face = MachineAssets::image(MachineImage::buttonnew_png);
        if (assets && face.isValid())
            g.drawImage(face, s.toFloat());
        else
        {
            g.setColour(juce::Colour(0xFFFDFDFD));
            g.fillRoundedRectangle(s.toFloat(), 3.0f);
        }
        if (assets)
            ui::drawLampGlow(g, mTargetSoloed, juce::Rectangle<float>(static_cast<float>(s.getX() + 9),
                                                                      static_cast<float>(s.getY() + 13), 10.0f, 10.0f));
        g.setColour(RackColours::ink);
        g.setFont(assets ? MachineAssets::boldFont(13.0f) : juce::Font(13.0f));
        g.drawText("Solo", juce::Rectangle<int>(s.getX() + 22, s.getY(), juce::jmax(s.getWidth() - 22, 4) - 4, s.getHeight()),
                   juce::Justification::centred, false);
    }
}

void EffectsRackComponent::paintHeaderChips(juce::Graphics& g)
{
    const auto chip = [&](juce::Rectangle<int> r, const juce::String& caption, const juce::String& text, bool dimmed)
    {
        // A chip with empty bounds is left out together with its caption.
        if (r.getWidth() <= 0 || r.getHeight() <= 0)
            return;
        g.setColour(RackColours::text);
        g.setFont(MachineAssets::regularFont(14.72f));
        g.drawText(caption, juce::Rectangle<int>(r.getX(), r.getY() - 18, r.getWidth(), 18),
                   juce::Justification::centredLeft, true);
        drawLcdChip(g, r, text, dimmed);
    };
    chip(mTargetChipBounds, "Target",
         mTargetKind == EffectChainTarget::Pad     ? "Per-Pad"
         : mTargetKind == EffectChainTarget::Group ? "Group"
                                                   : "Master",
         false);
    // The master chain needs no index. For the others the shown number is limited to its range, 0
    // to 31 for pads and 1 to 32 for groups, so a group index of 40 would read "Group 32".
    if (mTargetKind != EffectChainTarget::Master)
        chip(mIndexChipBounds, mTargetKind == EffectChainTarget::Pad ? "Pad" : "Group",
             mTargetKind == EffectChainTarget::Pad ? padLabel(juce::jlimit(0, 31, mTargetIndex))
                                                   : "Group " + juce::String(juce::jlimit(1, 32, mTargetIndex)),
             false);
    // Dimmed while a stored mix plays, when chainPresetChipText gives the plain "Presets" as well.
    chip(mChainPresetChipBounds, "Chain Preset", chainPresetChipText(), mPlayingMix.active);
}

void EffectsRackComponent::paintNotices(juce::Graphics& g, bool assets)
{
    const int w = getWidth();
    const int h = getHeight();
    const int cw = juce::jmax(w - 32, 0);
    // Effects an older project holds past the strip's last place still play: say so, and where
    // they can be removed.
    if (const auto notice = hiddenSlotsNotice(); !notice.isEmpty())
    {
        const auto area = hiddenSlotsNoticeBounds();
        if (area.getWidth() > 0 && area.getHeight() > 0)
        {
            g.setColour(RackColours::warning);
            g.setFont(assets ? MachineAssets::regularFont(14.0f) : juce::Font(14.0f));
            g.drawFittedText(notice.joinIntoString("\n"), area, juce::Justification::centredLeft, 2, 0.9f);
        }
    }

    if (mPlayingMix.active)
    {
        // The banner takes at most 26 pixels of what lies below the header, less 4: a height of
        // 400 gives 22, a height of 70 gives 10 - 4 = 6, and 64 or less gives 0, never a negative
        // height.
        const int bh = juce::jmax(juce::jmin(juce::jmax(h - 60, 0), 26), 4) - 4;
        g.setColour(RackColours::accent.withAlpha(static_cast<juce::uint8>(0x33)));
        g.fillRect(16, 62, cw, bh);
        // A mix without a name is shown by its number, for example "Mix 3".
        const auto name = mPlayingMix.mixName.isNotEmpty() ? mPlayingMix.mixName : "Mix " + juce::String(mPlayingMix.mixId);
        g.setColour(RackColours::accent);
        g.setFont(MachineAssets::regularFont(14.0f));
        g.drawText(juce::String::fromUTF8("\xe2\x96\xb6 Playing Mix: ") + name + juce::String::fromUTF8(" \xe2\x80\x94 read-only"),
                   juce::Rectangle<int>(26, 62, juce::jmax(w - 32, 20) - 20, bh), juce::Justification::centredLeft, true);
    }
}

// Repaints only when the pointer crosses the edge of the close square, not on every move.
void EffectsRackComponent::mouseMove(const juce::MouseEvent& event)
{
    const bool hovered = mCloseBounds.contains(event.getPosition());
    if (hovered != mCloseHovered)
    {
        mCloseHovered = hovered;
        repaintGrown(mCloseBounds);
    }
}

// A pointer that leaves the rack straight from the cross sends no further mouseMove, so the
// highlight has to be taken back here.
void EffectsRackComponent::mouseExit(const juce::MouseEvent&)
{
    if (mCloseHovered)
    {
        mCloseHovered = false;
        repaintGrown(mCloseBounds);
    }
}

// Does nothing when no picker is showing, so callers need not check first. The slot number is
// copied before the members are reset, because repaintSlot still needs it.
void EffectsRackComponent::closePickerForChange()
{
    if (mPicker == nullptr || !mPicker->isVisible())
        return;
    mPicker->setVisible(false);
    const int slot = mInsertSlot;
    mInsertSlot = -1;
    mPickerSlot = -1;
    repaintSlot(slot);
}

// Polls the engine and repaints just the parts whose shown state differs from the member that
// remembers it. The mix check comes last because it can end the tick early.
void EffectsRackComponent::timerCallback()
{
    if (mFlashLevel > 0)
    {
        // Copied because the last step resets mFlashSlot, and the slot must be repainted once more
        // without its flash. A level of 3 fades over three ticks.
        const int flashing = mFlashSlot;
        if (--mFlashLevel == 0)
            mFlashSlot = -1;
        repaintSlot(flashing);
    }

    auto& engine = mServices.engine;
    const float load = engine.getRenderLoad();
    // Compared with the load last shown, not with the last tick's, so a slow drift still adds up
    // to a repaint once it passes half a percentage point.
    if (std::abs(load - mDspLoad) > 0.005f)
    {
        mDspLoad = load;
        if (!mDspMeterBounds.isEmpty() && getWidth() > 0 && getHeight() > 0)
            repaint(0, 0, getWidth(), juce::jmin(getHeight(), 60));
    }

    // Relaxed order is enough: the flag only picks the icon, and no other data is read on the
    // strength of it.
    const bool playing = engine.getInternalTransport().playing.load(std::memory_order_relaxed);
    if (playing != mTransportPlaying)
    {
        mTransportPlaying = playing;
        if (!mTransportBounds.isEmpty())
            repaintGrown(mTransportBounds);
    }

    const bool soloed = targetIsSoloed();
    if (soloed != mTargetSoloed)
    {
        mTargetSoloed = soloed;
        if (!mSoloBounds.isEmpty())
            repaintGrown(mSoloBounds);
    }

    // The pad is followed only when the number changes, so hitting the same pad again does not
    // call followPad again.
    const int played = engine.getLastTriggeredPad();
    if (played != mLastEnginePad)
    {
        mLastEnginePad = played;
        followPad(played);
    }

    // Runs after followPad, so it is given the target as that call leaves it. A false result ends
    // the tick; otherwise the picker is closed before the rows it was opened over are rebuilt.
    if (!MixPool::refreshChainView(mPlayingMix, engine.getSequencerEngine().getMixIdForViews(),
                                   mServices.mixes, static_cast<int>(mTargetKind), mTargetIndex))
        return;
    closePickerForChange();
    rebuild();
    repaint();
}
} // namespace ovra::ui
