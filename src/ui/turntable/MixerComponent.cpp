/*
 * Draws the two-channel mixer and turns pointer gestures into calls on the view model, which holds
 * the values. resized() places the picture and derives the control rectangles and knob centres
 * from it; hit testing, dragging, help and assign hotspots work from that geometry. A press stores
 * a drag under its pointer's key, later moves feed applyDrag(), and paint() reads the values back
 * from the model. The waveform child follows two paths: refreshFromModel() loads the sample and
 * cue markers when the state changes, and followPlayhead() moves the window and cursor. Pictures
 * are decoded once and kept as copies scaled to the screen, rebuilt when the size or pixel scale
 * changes.
 */
#include "ui/turntable/MixerComponent.h"

#include "controls/assign/MidiAssignController.h"
#include "framework/ListenTo.h"
#include "model/IPadManager.h"
#include "model/PadParameters.h"
#include "ui/kit/FaceAssignState.h"
#include "ui/kit/PadSelectorMenu.h"
#include "ui/kit/ScaledImageCache.h"
#include "ui/turntable/PointerKey.h"
#include "ui/turntable/PrintedLabels.h"
#include "ui/turntable/TurntableActions.h"
#include "ui/turntable/TurntableArt.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace ovra::ui::turntable
{
namespace
{
using Key = editorActionKey::Turntable;

// The artwork's geometry in its own pixels.
constexpr float knobX[7] = {493, 493, 493, 848, 849, 847, 660};
constexpr float knobY[7] = {257, 423, 584, 257, 424, 585, 2444};
// Neighbouring EQ knobs are at least 161 picture pixels apart, so hit circles of radius 78 do not
// overlap. A larger radius than 80 would let the lower-numbered knob take presses meant for the
// next.
constexpr float knobHitRadius = 78.0f;
constexpr float knobPointerRadius = 52.0f;
constexpr float knobHelpHalf = 80.0f;
// Shifts the help square down from the knob's centre: at scale 1 it reaches from 45 pixels above
// the centre to 115 below.
constexpr float knobHelpDrop = 35.0f;
constexpr float upfaderLeft[2] = {347.5f, 859.5f};
constexpr float upfaderRight[2] = {486.5f, 998.5f};
constexpr float upfaderTop = 1682.0f;
constexpr float upfaderBottom = 2388.0f;
constexpr float upfaderCentreX[2] = {417.0f, 929.0f};
// The y of the cap's centre at level 0; level 1 is one travel higher, at 2354 - 638 = 1716. With
// half a cap (34) added at each end this gives exactly 1682 and 2388, the top and bottom of the
// hit area, so keep these numbers in step.
constexpr float upfaderZeroY = 2354.0f;
constexpr float upfaderTravel = 638.0f;
constexpr float capW = 139.0f;
constexpr float capH = 68.0f;
constexpr float xfaderLeft = 47.0f;
constexpr float xfaderRight = 1290.0f;
constexpr float xfaderTop = 2690.0f;
constexpr float xfaderBottom = 3078.0f;
// The x of the cap's centre at position 0; position 1 lies at 227 + 883 = 1110. The hit area
// reaches beyond both ends, so a press out there gives a value below 0 or above 1.
constexpr float xfaderZeroX = 227.0f;
constexpr float xfaderTravel = 883.0f;
constexpr float xfaderY = 2884.0f;
constexpr float xcapW = 63.0f;
constexpr float xcapH = 168.0f;
constexpr float screenLeft = 192.0f;
constexpr float screenTop = 994.0f;
constexpr float screenRight = 1148.0f;
constexpr float screenBottom = 1212.0f;
// Index of the curve knob in knobX, knobY and mKnobs, after the six EQ knobs. It is not the value
// of MixerHit::curveKnob, which is a kind of hit.
constexpr int curveKnob = 6;

constexpr juce::uint32 pointerColour = 0xff1a1a1a;
// The picture's rim, a line of 2 pixels inset by 6 from its edge: drawn along both cut edges
// when the picture folds, so that each part shows as a whole plate.
constexpr juce::uint32 rimColour = 0xff626268;
constexpr float rimInset = 6.0f;
constexpr float rimWidth = 2.0f;

// Indexed by MixerHit::band, so the order must stay hi, mid, low.
const char* const bandHelpIds[3] = {"turntable.mixer.eq-hi", "turntable.mixer.eq-mid",
                                    "turntable.mixer.eq-low"};

// The inverse of the k / 3 and k % 3 split in hitTestControl(): channel 1, band 2 is knob 5.
int knobIndex(int channel, int band)
{
    return channel * 3 + band;
}
} // namespace

MixerComponent::MixerComponent()
{
    setComponentID("turntable.mixer");
    // Lets clicks pass through the waveform to the mixer, whose mouseDown() opens the pad
    // selector; otherwise the child would receive them itself.
    mWaveform.setInterceptsMouseClicks(false, false);
    addAndMakeVisible(mWaveform);
}

void MixerComponent::loadArt()
{
    if (mArtLoaded)
        return;
    // Set before decoding, so a picture that fails to decode is not tried again on each paint.
    mArtLoaded = true;
    mBaseImage = turntable::embeddedArt("mixerbase_png");
    mUpfaderCapImage = turntable::embeddedArt("mixerlfader_png");
    mCrossfaderCapImage = turntable::embeddedArt("mixerxfader_png");
    // Without room there is no size to scale to; resized() then makes the copies once it finds a
    // positive scale.
    if (mLayoutScale > 0.0f)
        rescaleImages();
    repaint();
}

MixerComponent::~MixerComponent()
{
    qoru::ui::listenTo(mViewModel, nullptr, this);
}

void MixerComponent::setViewModel(TurntableViewModel* model)
{
    if (!qoru::ui::listenTo(mViewModel, model, this))
        return;
    refreshFromModel();
    repaint();
}

void MixerComponent::setMidiAssignController(MidiAssignController* controller)
{
    // The hotspots are added on the first call only, whatever the controller, and before attach().
    buildAssignHotspots();
    mHotspots.attach(controller, [this] { repaint(); });
}

void MixerComponent::buildAssignHotspots()
{
    if (mHotspotsBuilt)
        return;
    // A second run would add each control again.
    mHotspotsBuilt = true;
    const auto address = [](Key key) { return ControlAddress::stable("app", turntableActions::idOf(key)); };
    // The hotspots get functions instead of rectangles: each reads the current geometry when
    // called, so a resize or fold needs no new registration.
    const auto knob = [this](int k) { return [this, k] { return knobHitSquare(k); }; };
    const auto badge = [this](int k) { return [this, k] { return knobHelpSquare(k); }; };
    mHotspots.add(address(Key::crossfader), [this] { return mCrossfader; });
    mHotspots.add(address(Key::crossfaderCurve), knob(curveKnob), {}, 1, badge(curveKnob));
    mHotspots.add(address(Key::upfaderDeck), [this] { return mUpfaders[0]; });
    mHotspots.add(address(Key::upfaderSp), [this] { return mUpfaders[1]; });
    // Listed in knob order, so that index k here names the same knob as in mKnobs.
    const Key eqKeys[6] = {Key::eqHiDeck, Key::eqMidDeck, Key::eqLowDeck,
                           Key::eqHiSp,   Key::eqMidSp,   Key::eqLowSp};
    for (int k = 0; k < 6; ++k)
        mHotspots.add(address(eqKeys[k]), knob(k), {}, 1, badge(k));
}

//==============================================================================
juce::Rectangle<int> MixerComponent::knobHitSquare(int knob) const
{
    // The square around the round hit area. A point in its corner belongs to the assign hotspot
    // but is missed by hitTestControl(), which measures the distance from the centre.
    const int r = juce::roundToInt(knobHitRadius * mLayoutScale);
    const auto c = mKnobs[static_cast<size_t>(knob)];
    return {c.x - r, c.y - r, 2 * r, 2 * r};
}

juce::Rectangle<int> MixerComponent::knobHelpSquare(int knob) const
{
    const int h = juce::roundToInt(knobHelpHalf * mLayoutScale);
    const auto c = mKnobs[static_cast<size_t>(knob)];
    return {c.x - h, c.y + juce::roundToInt(knobHelpDrop * mLayoutScale) - h, 2 * h, 2 * h};
}

void MixerComponent::setFolded(bool folded)
{
    if (folded == mFolded)
        return;
    mFolded = folded;
    // Called directly, because folding leaves the component's bounds unchanged and so triggers no
    // resize by itself.
    resized();
    repaint();
}

void MixerComponent::resized()
{
    mPlacement = turntable::mixerFold::place(static_cast<float>(getWidth()), static_cast<float>(getHeight()), mFolded);
    // Written as a negation so that a NaN scale also counts as no room. The rectangles keep their
    // previous values then, which is why hit testing, dragging, painting and help check
    // mLayoutScale first.
    if (!(mPlacement.scale > 0.0f))
    {
        mLayoutScale = 0.0f;
        return;
    }
    mLayoutScale = mPlacement.scale;
    mLayoutOrigin = mPlacement.upper.getPosition();
    if (mArtLoaded)
        rescaleImages();

    // Maps a picture box to component pixels. Both corners must lie on the same side of the fold's
    // cut, since toComponent() picks the part by y. Example: in an unfolded 672 x 1586 component
    // the scale is 0.5 and the origin (0, 0), so the screen box 192, 994, 1148, 1212 becomes x 96,
    // y 497, 478 wide and 109 high.
    const auto rect = [this](float left, float top, float right, float bottom)
    {
        const auto a = toComponent(left, top);
        const auto b = toComponent(right, bottom);
        return juce::Rectangle<int>(juce::roundToInt(a.x), juce::roundToInt(a.y), juce::roundToInt(b.x - a.x),
                                    juce::roundToInt(b.y - a.y));
    };
    for (int channel = 0; channel < 2; ++channel)
        mUpfaders[static_cast<size_t>(channel)] =
            rect(upfaderLeft[channel], upfaderTop, upfaderRight[channel], upfaderBottom);
    mCrossfader = rect(xfaderLeft, xfaderTop, xfaderRight, xfaderBottom);
    for (size_t k = 0; k < mKnobs.size(); ++k)
        mKnobs[k] = toComponent(knobX[k], knobY[k]).roundToInt();
    mWaveform.setBounds(rect(screenLeft, screenTop, screenRight, screenBottom));
}

void MixerComponent::rescaleImages()
{
    // The pixel scale is 0 until the first paint has measured it; 1 stands in until then.
    const float p = mPixelScale > 0.0f ? mPixelScale : 1.0f;
    // Asks for a copy in physical pixels: the base picture at layout scale 0.25 on a display of
    // scale 2 is requested 1344 * 0.25 * 2 = 672 pixels wide. An invalid source or an empty size
    // gives a null image, which the paint code skips.
    const auto cache = [this, p](const juce::Image& source, float w, float h)
    {
        const float logicalW = w * mLayoutScale;
        const float logicalH = h * mLayoutScale;
        if (!source.isValid() || !(logicalW > 0.0f) || !(logicalH > 0.0f))
            return juce::Image();
        return ui::resampledToCover(source, logicalW * p, logicalH * p);
    };
    mBaseCache = cache(mBaseImage, designWidth, designHeight);
    // Must follow the line above, which replaces the cached picture and with it any labels written
    // before.
    turntable::rewriteSmallLabels(mBaseCache, mBaseImage, turntable::mixerLabels(), p);
    mUpfaderCapCache = cache(mUpfaderCapImage, capW, capH);
    mCrossfaderCapCache = cache(mCrossfaderCapImage, xcapW, xcapH);
}

//==============================================================================
void MixerComponent::refreshFromModel()
{
    // Runs on each state change, so it compares with what is shown and reloads only on a
    // difference. Without a model an empty sample takes the same path as a pad without sound.
    const auto sample = mViewModel != nullptr ? mViewModel->services().boundPadSample() : BoundPadSample();
    if (mViewModel == nullptr || sample.buffer == nullptr || sample.length <= 0)
    {
        if (mShown.buffer != nullptr)
            mWaveform.clear();
        // A shown length of 0 also tells followPlayhead() to hide the cursor on its next call.
        mShown = {};
        return;
    }
    // A sound is named by its id and the cache's version of it, not by the buffer's address: a
    // new sound of the same length may land in a reused allocation.
    if (sample.buffer != mShown.buffer || sample.length != mShown.length ||
        sample.sampleId != mShown.sampleId || sample.version != mShown.version)
    {
        mWaveform.setSample(sample.buffer, 0, sample.sampleRate);
        ++mPyramidBuilds;
        // Starts with the whole sample in view; followPlayhead() at the end of this method narrows
        // the window if needed.
        mWaveform.mViewStart = 0;
        mWaveform.mViewEnd = sample.length;
        mWaveform.repaint();
        // Remembers the buffer only as an address to compare with; mShown does not own the audio.
        mShown = {sample.length, sample.buffer, sample.sampleId, sample.version};
    }

    // Cue positions are fractions of the sample, turned into frames and kept on the last valid
    // one: with 1000 frames, 0.25 gives 250 and 1.0 gives 999 instead of 1000. Cues without a
    // position add no marker.
    std::vector<int64_t> markers;
    if (const auto* pad = mViewModel->deckPadParameters())
        for (int cue = 0; cue < 8; ++cue)
            if (const auto position = pad->effectiveCuePosition(cue))
                markers.push_back(std::llround(
                    std::clamp(static_cast<double>(*position) * static_cast<double>(sample.length), 0.0,
                               static_cast<double>(sample.length - 1))));
    if (markers != mWaveform.mGridLines)
    {
        mWaveform.mGridLines = std::move(markers);
        mWaveform.repaint();
    }
    followPlayhead();
}

void MixerComponent::followPlayhead()
{
    if (mViewModel == nullptr || mShown.length <= 0)
    {
        // Resets the cursor once; later ticks find it already hidden and repaint nothing.
        if (mWaveform.mPlayPosition != -1 || mWaveform.mPlayVisible)
        {
            mWaveform.mPlayPosition = -1;
            mWaveform.mPlayVisible = false;
            mWaveform.repaint();
        }
        return;
    }
    const auto& services = mViewModel->services();
    const int64_t pos = services.playPosition();
    const int64_t span = services.waveformSpan();
    const int64_t length = mShown.length;
    int64_t first = 0;
    int64_t last = length;
    bool shown = pos >= 0;
    // Shows span frames on each side of the play position, but only if that is less than the whole
    // sample; this also keeps the clamp's upper limit above 0. With span 1000 and length 10000,
    // position 4500 shows 3500 to 5500, position 300 shows 0 to 2000, and position 9800 shows 8000
    // to 10000, so the window stops at the ends while the cursor moves on. A negative position
    // shows the whole sample without a cursor.
    if (span >= 1 && pos >= 0 && 2 * span < length)
    {
        first = std::clamp(pos - span, int64_t{0}, length - 2 * span);
        last = first + 2 * span;
        shown = true;
    }
    // Only a change repaints: the deck's timer calls this sixty times a second.
    bool changed = false;
    if (mWaveform.mViewStart != first || mWaveform.mViewEnd != last)
    {
        mWaveform.mViewStart = first;
        mWaveform.mViewEnd = last;
        changed = true;
    }
    if (mWaveform.mPlayPosition != pos || mWaveform.mPlayVisible != shown)
    {
        mWaveform.mPlayPosition = pos;
        mWaveform.mPlayVisible = shown;
        changed = true;
    }
    if (changed)
        mWaveform.repaint();
}

void MixerComponent::stateChanged()
{
    refreshFromModel();
    // The refresh repaints only the waveform; knobs and caps are read from the model in paint(),
    // so the whole mixer must be redrawn too.
    repaint();
}

//==============================================================================
MixerComponent::MixerHit MixerComponent::hitTestControl(juce::Point<int> point) const
{
    if (mLayoutScale <= 0.0f)
        return {};
    const float radius = knobHitRadius * mLayoutScale;
    // The knob number gives channel and band: knob 4 is channel 1, band 1 (SP mid).
    for (int k = 0; k < 7; ++k)
        if (point.toFloat().getDistanceFrom(mKnobs[static_cast<size_t>(k)].toFloat()) <= radius)
            return k == curveKnob ? MixerHit{MixerHit::curveKnob, 0, 0} : MixerHit{MixerHit::eqKnob, k / 3, k % 3};
    for (int channel = 0; channel < 2; ++channel)
        if (mUpfaders[static_cast<size_t>(channel)].contains(point))
            return {MixerHit::upfader, channel, 0};
    if (mCrossfader.contains(point))
        return {MixerHit::crossfader, 0, 0};
    return {};
}

float MixerComponent::valueOf(const MixerHit& hit) const
{
    // Reads the model without a null check, so the caller must have made one, as mouseDown() does.
    switch (hit.kind)
    {
        case MixerHit::upfader:
            return mViewModel->upfaderLevel(hit.channel);
        case MixerHit::crossfader:
            return mViewModel->crossfaderPosition();
        case MixerHit::curveKnob:
            return mViewModel->crossfaderCurve();
        case MixerHit::eqKnob:
            return mViewModel->eqGain(hit.channel, hit.band);
        default:
            return 0.0f;
    }
}

// Faders follow the pointer absolutely, knobs relative to where the drag began. Values are not
// limited here; that is left to the model's setters.
void MixerComponent::applyDrag(const MixerDrag& drag, juce::Point<int> p)
{
    if (mViewModel == nullptr || mLayoutScale <= 0.0f)
        return;
    const float s = mLayoutScale;
    // The faders lie in the picture's lower part.
    const auto o = mPlacement.originFor(upfaderTop);
    // 200 component pixels are the full range at any scale, and up is more: a knob pressed at 0.5
    // and dragged up 50 pixels reaches 0.75. Counting from the press, not the last event, keeps
    // rounding from adding up.
    const float knobMove = static_cast<float>(drag.startY - p.y) / 200.0f;
    switch (drag.hit.kind)
    {
        case MixerHit::upfader:
            // Inverts the cap placement in paint(): picture row 2035 gives (2354 - 2035) / 638 =
            // 0.5.
            mViewModel->setUpfaderLevel(drag.hit.channel,
                                        (upfaderZeroY - (static_cast<float>(p.y) - o.y) / s) / upfaderTravel);
            break;
        case MixerHit::crossfader:
            mViewModel->setCrossfaderPosition(((static_cast<float>(p.x) - o.x) / s - xfaderZeroX) /
                                              xfaderTravel);
            break;
        case MixerHit::curveKnob:
            mViewModel->setCrossfaderCurve(drag.startValue + knobMove);
            break;
        case MixerHit::eqKnob:
            mViewModel->setEqGain(drag.hit.channel, drag.hit.band, drag.startValue + knobMove);
            break;
        default:
            break;
    }
}

void MixerComponent::mouseMove(const juce::MouseEvent& event)
{
    const auto p = event.getPosition();
    const bool over = hitTestControl(p).kind != MixerHit::none || mWaveform.getBounds().contains(p);
    setMouseCursor(over ? juce::MouseCursor::PointingHandCursor : juce::MouseCursor::NormalCursor);
}

void MixerComponent::mouseDown(const juce::MouseEvent& event)
{
    const auto p = event.getPosition();
    // The hotspots are asked first, even without a model; a press they take starts no drag and
    // opens no menu.
    if (mHotspots.takePress(p, FaceAssignState::isSecondaryClick(event)))
    {
        repaint();
        return;
    }
    if (mViewModel == nullptr)
        return;
    if (mWaveform.getBounds().contains(p))
        return showPadSelector();
    const auto hit = hitTestControl(p);
    if (hit.kind == MixerHit::none)
        return;
    const MixerDrag drag{hit, p.y, valueOf(hit)};
    // Keyed by pointer, so that each finger keeps its own control and start value until it is
    // lifted.
    mDrags[turntable::pointerKey(event.source)] = drag;
    // A fader jumps to the pointer on the press itself; a knob has not moved yet and keeps its
    // value.
    if (hit.kind == MixerHit::upfader || hit.kind == MixerHit::crossfader)
        applyDrag(drag, p);
}

void MixerComponent::mouseDrag(const juce::MouseEvent& event)
{
    // A press that started no drag has no entry, so its moves are ignored.
    if (const auto found = mDrags.find(turntable::pointerKey(event.source)); found != mDrags.end())
        applyDrag(found->second, event.getPosition());
}

void MixerComponent::mouseUp(const juce::MouseEvent& event)
{
    mDrags.erase(turntable::pointerKey(event.source));
}

void MixerComponent::mouseDoubleClick(const juce::MouseEvent& event)
{
    if (mHotspots.isAssignMode() || mViewModel == nullptr)
        return;
    // 0.5 is the middle of the knob's range, with the pointer straight up. Only the EQ knobs have
    // this reset.
    if (const auto hit = hitTestControl(event.getPosition()); hit.kind == MixerHit::eqKnob)
        mViewModel->setEqGain(hit.channel, hit.band, 0.5f);
}

void MixerComponent::showPadSelector()
{
    if (mViewModel == nullptr || mViewModel->padManager() == nullptr)
        return;
    auto menu = PadSelectorMenu::build(*mViewModel->padManager(), false, &mPadSelectorLook,
                                       mViewModel->selectedPad());
    const auto area = mWaveform.getScreenBounds();
    // The menu answers later, when the mixer may already be gone; the weak reference then turns
    // the answer into nothing.
    menu.showMenuAsync(juce::PopupMenu::Options().withTargetScreenArea(area),
                       [weak = juce::WeakReference<MixerComponent>(this)](int result)
                       {
                           if (auto* self = weak.get())
                               self->choosePad(result);
                       });
}

void MixerComponent::choosePad(int menuResult)
{
    if (mViewModel == nullptr || menuResult <= 0)
        return;
    // Menu results start at 1 because 0 means dismissed: 1 is pad 0, and results above 32 end at
    // pad 31.
    const int pad = std::min(menuResult - 1, 31);
    if (auto* pads = mViewModel->padManager())
        pads->setSelectedPad(pad);
    mViewModel->setSelectedPad(pad);
}

//==============================================================================
void MixerComponent::paintPointer(juce::Graphics& g, juce::Point<int> centre, float value) const
{
    // Spreads 0 to 1 over 270 degrees, with 0 degrees straight up: 0 gives -135, 0.5 gives 0 and 1
    // gives 135. Values outside the range stop at the ends.
    const float degrees = value < 0.0f ? -135.0f : (std::min(value, 1.0f) - 0.5f) * 270.0f;
    const float a = juce::degreesToRadians(degrees);
    const float r = knobPointerRadius * mLayoutScale;
    const auto c = centre.toFloat();
    // Clockwise from the top; the cosine is negated because y grows downwards.
    const juce::Point<float> direction(std::sin(a), -std::cos(a));
    g.setColour(juce::Colour(pointerColour));
    g.drawLine({c + direction * (0.2f * r), c + direction * (0.85f * r)},
               std::max(7.0f * mLayoutScale, 2.0f));
}

void MixerComponent::paintCap(juce::Graphics& g, const juce::Image& cap, float w, float h, float x,
                              float y) const
{
    if (!cap.isValid())
        return;
    // x and y are the cap's centre in picture pixels; toComponent() puts it on the right part when
    // folded. The target is in component pixels, while the cached cap is in physical ones.
    const auto centre = toComponent(x, y);
    const float cw = w * mLayoutScale;
    const float ch = h * mLayoutScale;
    g.drawImage(cap, {centre.x - cw * 0.5f, centre.y - ch * 0.5f, cw, ch},
                juce::RectanglePlacement::stretchToFit, false);
}

void MixerComponent::paint(juce::Graphics& g)
{
    if (mLayoutScale <= 0.0f)
        return;
    // The display's scale is measured here from the graphics context. It comes before loadArt(),
    // so that the first paint scales the new pictures once and at the right density.
    if (const float physical = turntable::physicalPixelScale(g); std::abs(physical - mPixelScale) > 0.01f)
    {
        mPixelScale = physical;
        if (mArtLoaded)
            rescaleImages();
    }
    loadArt();
    if (mBaseCache.isValid())
    {
        if (mPlacement.folded)
        {
            // The screen copy is cut where the picture folds; each part is drawn where it stands.
            const int cut = std::clamp(juce::roundToInt(static_cast<float>(mBaseCache.getHeight()) *
                                                        turntable::mixerFold::cutY / designHeight),
                                       1, mBaseCache.getHeight() - 1);
            const int w = mBaseCache.getWidth();
            turntable::drawScreenImage(g, mBaseCache.getClippedImage({0, 0, w, cut}), mPlacement.upper);
            turntable::drawScreenImage(g, mBaseCache.getClippedImage({0, cut, w, mBaseCache.getHeight() - cut}),
                                       mPlacement.lower);
            const float s = mLayoutScale;
            const float thickness = std::max(rimWidth * s, 1.0f);
            g.setColour(juce::Colour(rimColour));
            // The upper part's line starts 8 scaled pixels above its cut edge and the lower part's
            // 6 below its own, so both leave the same inset of 6.
            for (const auto& [part, y] : {std::pair{mPlacement.upper, mPlacement.upper.getBottom() - (rimInset + rimWidth) * s},
                                          std::pair{mPlacement.lower, mPlacement.lower.getY() + rimInset * s}})
                g.fillRect(juce::Rectangle<float>(part.getX() + rimInset * s, y,
                                                  part.getWidth() - 2.0f * rimInset * s, thickness));
        }
        else
        {
            turntable::drawScreenImage(g, mBaseCache, mPlacement.upper);
        }
    }

    const auto* model = mViewModel;
    // Without a model the controls show resting values: EQ in the middle, curve and upfaders at 1,
    // crossfader centred.
    for (int k = 0; k < 6; ++k)
        paintPointer(g, mKnobs[static_cast<size_t>(k)],
                     model != nullptr ? model->eqGain(k / 3, k % 3) : 0.5f);
    paintPointer(g, mKnobs[curveKnob], model != nullptr ? model->crossfaderCurve() : 1.0f);

    for (int channel = 0; channel < 2; ++channel)
    {
        // Limited for drawing, so that a value out of range cannot carry the cap off its track.
        const float v = model != nullptr ? std::clamp(model->upfaderLevel(channel), 0.0f, 1.0f) : 1.0f;
        paintCap(g, mUpfaderCapCache, capW, capH, upfaderCentreX[channel], upfaderZeroY - upfaderTravel * v);
    }
    const float x = model != nullptr ? std::clamp(model->crossfaderPosition(), 0.0f, 1.0f) : 0.5f;
    paintCap(g, mCrossfaderCapCache, xcapW, xcapH, xfaderZeroX + xfaderTravel * x, xfaderY);

    // Drawn last, so that the badges lie over the knobs and caps.
    mHotspots.paintBadges(g);
}

//==============================================================================
HelpTarget MixerComponent::helpTargetAt(juce::Point<int> point) const
{
    if (mLayoutScale <= 0.0f)
        return {};
    if (mWaveform.getBounds().contains(point))
        return {"turntable.mixer.waveform", mWaveform.getBounds()};
    const auto hit = hitTestControl(point);
    switch (hit.kind)
    {
        case MixerHit::upfader:
            return {"turntable.mixer.level#" + juce::String(hit.channel + 1), upfaderBounds(hit.channel)};
        case MixerHit::crossfader:
            return {"turntable.mixer.crossfader", mCrossfader};
        case MixerHit::curveKnob:
            return {"turntable.mixer.cf-curve", knobHelpSquare(curveKnob)};
        case MixerHit::eqKnob:
            // Channels count from 1 in help ids: the SP hi knob gives "turntable.mixer.eq-hi#2".
            return {juce::String(bandHelpIds[hit.band]) + "#" + juce::String(hit.channel + 1),
                    knobHelpSquare(knobIndex(hit.channel, hit.band))};
        default:
            return {};
    }
}
} // namespace ovra::ui::turntable
