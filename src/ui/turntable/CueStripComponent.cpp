/*
 * Shows a picture of eight cue buttons, lights the cues that are set, triggers a cue on a short
 * press and clears it on a long one. resized() fits the design size into the component and stores
 * a scale and an origin; painting, hit tests and help areas all map through these two, so they
 * stay in step. Presses are kept per pointer in mPresses, and one timer checks them for holds. Cue
 * positions are not cached but read from the view model's deck pad when needed.
 */
#include "ui/turntable/CueStripComponent.h"

#include "controls/assign/MidiAssignController.h"
#include "framework/ListenTo.h"
#include "model/PadParameters.h"
#include "ui/kit/AssignBadge.h"
#include "ui/kit/FaceAssignState.h"
#include "ui/kit/ScaledImageCache.h"
#include "ui/turntable/PointerKey.h"
#include "ui/turntable/PrintedLabels.h"
#include "ui/turntable/TurntableActions.h"
#include "ui/turntable/TurntableArt.h"

#include <algorithm>
#include <cmath>

namespace ovra::ui::turntable
{
namespace
{
// Upper and lower edge of a button, in the coordinates of the design picture before mapDesignBox
// scales them.
struct CueBox
{
    float top;
    float bottom;
};

// The eight cue buttons share their left and right edges.
constexpr float cueLeft = 123.0f;
constexpr float cueRight = 232.0f;
constexpr CueBox cueBoxes[8] = {{132, 234}, {288, 390},  {443, 546},   {599, 703},
                                {756, 858}, {912, 1015}, {1068, 1171}, {1224, 1326}};
constexpr float learnLeft = 44.0f;
constexpr float learnRight = 292.0f;
constexpr float learnTop = 1346.0f;
constexpr float learnBottom = 1410.0f;

constexpr juce::uint32 cueColours[8] = {0xffff3b30, 0xffff9500, 0xffffd400, 0xff34c759,
                                        0xff00e5d0, 0xff2796dd, 0xff7a5cff, 0xffff4fd8};
} // namespace

juce::Colour CueStripComponent::cueColour(int cue)
{
    // The mask keeps the index inside the table: 8 wraps to 0 and -1 to 7.
    return juce::Colour(cueColours[static_cast<size_t>(cue & 7)]);
}

CueStripComponent::CueStripComponent()
{
    setComponentID("turntable.cueStrip");
}

void CueStripComponent::loadArt()
{
    if (mArtLoaded)
        return;
    // Set before the picture is fetched, so one that comes back invalid is not fetched again at
    // each paint. It also lets the repaint below, when asked for from within paint(), end after
    // one more pass.
    mArtLoaded = true;
    mStripImage = turntable::embeddedArt("cuepoints_png");
    rescaleImage();
    repaint();
}

CueStripComponent::~CueStripComponent()
{
    stopTimer();
    qoru::ui::listenTo(mViewModel, nullptr, this);
}

void CueStripComponent::setViewModel(TurntableViewModel* model)
{
    // Presses under way survive a change of model and act on whatever mViewModel is when they end;
    // cancelHolds() drops them.
    if (!qoru::ui::listenTo(mViewModel, model, this))
        return;
    repaint();
}

void CueStripComponent::setMidiAssignController(MidiAssignController* controller)
{
    // Kept as a plain pointer and used while painting and on presses, so the controller has to
    // stay alive until another one or null is set.
    mAssignController = controller;
    buildAssignHotspots();
    mHotspots.attach(controller, [this] { repaint(); });
}

void CueStripComponent::buildAssignHotspots()
{
    // A second run would add the eight hotspots again. The bounds are passed as a function, so
    // they follow later resizes.
    if (mHotspotsBuilt)
        return;
    mHotspotsBuilt = true;
    for (int cue = 0; cue < 8; ++cue)
        mHotspots.add(ControlAddress::stable("app", turntableActions::idOf(turntableActions::cueKey(cue))),
                      [this, cue] { return cueBounds(cue); });
}

void CueStripComponent::cancelHolds()
{
    // With its entry gone, a pointer still down triggers nothing when it is released.
    mPresses.clear();
    stopTimer();
}

//==============================================================================
juce::Rectangle<int> CueStripComponent::mapDesignBox(float left, float top, float right, float bottom) const
{
    if (mLayoutScale <= 0.0f)
        return {};
    const float s = mLayoutScale;
    const float x = mLayoutOrigin.x + left * s;
    const float y = mLayoutOrigin.y + top * s;
    // Position and size are rounded separately. At scale 0.4 and origin (10, 0) the first cue, 123
    // to 232 by 132 to 234, lands at (59, 53) and is 44 by 41.
    return {juce::roundToInt(x), juce::roundToInt(y), juce::roundToInt((right - left) * s),
            juce::roundToInt((bottom - top) * s)};
}

juce::Rectangle<int> CueStripComponent::cueBounds(int cue) const
{
    if (cue < 0 || cue > 7)
        return {};
    const auto& box = cueBoxes[static_cast<size_t>(cue)];
    return mapDesignBox(cueLeft, box.top, cueRight, box.bottom);
}

juce::Rectangle<int> CueStripComponent::learnButtonBounds() const
{
    // The empty area contains no point, and mouseDown relies on that: it uses the controller
    // without a null check once a press lies inside these bounds.
    if (mAssignController == nullptr)
        return {};
    return mapDesignBox(learnLeft, learnTop, learnRight, learnBottom);
}

int CueStripComponent::cueAt(juce::Point<int> point) const
{
    if (mLayoutScale <= 0.0f)
        return -1;
    for (int cue = 0; cue < 8; ++cue)
        if (cueBounds(cue).contains(point))
            return cue;
    return -1;
}

bool CueStripComponent::cueIsSet(int cue) const
{
    if (mViewModel == nullptr)
        return false;
    const auto* pad = mViewModel->deckPadParameters();
    return pad != nullptr && pad->effectiveCuePosition(cue).has_value();
}

//==============================================================================
void CueStripComponent::resized()
{
    // The smaller ratio keeps the whole picture visible in proportion; the origin below centres it
    // in the space left over.
    mLayoutScale = std::min(static_cast<float>(getWidth()) / designWidth,
                            static_cast<float>(getHeight()) / designHeight);
    if (mLayoutScale <= 0.0f)
    {
        mLayoutOrigin = {};
        return;
    }
    mLayoutOrigin = {(static_cast<float>(getWidth()) - designWidth * mLayoutScale) * 0.5f,
                     (static_cast<float>(getHeight()) - designHeight * mLayoutScale) * 0.5f};
    rescaleImage();
}

void CueStripComponent::rescaleImage()
{
    // The target size is in physical pixels, hence the factor p. Resampling starts from
    // mStripImage each time, so repeated resizes do not add blur, and nothing happens until the
    // art is loaded.
    const float p = mPixelScale > 0.0f ? mPixelScale : 1.0f;
    const float w = designWidth * mLayoutScale * p;
    const float h = designHeight * mLayoutScale * p;
    if (!mStripImage.isValid() || !(w > 0.0f) || !(h > 0.0f))
        return;
    mScaledImage = ui::resampledToCover(mStripImage, w, h);
    // Has to follow each resampling, which replaces mScaledImage and the labels written into it.
    turntable::rewriteSmallLabels(mScaledImage, mStripImage, turntable::cueStripLabels(), p);
}

void CueStripComponent::followPixelScale(float scale)
{
    const float s = scale > 0.0f ? scale : 1.0f;
    // Differences up to 0.01 are ignored, so tiny variations do not cause a resample at each
    // paint. The new scale is stored before loadArt() runs, so the first scaled image already uses
    // it.
    if (std::abs(s - mPixelScale) > 0.01f)
    {
        mPixelScale = s;
        if (mArtLoaded)
            return rescaleImage();
    }
    // A strip drawn before its deck was shown decodes its picture now.
    loadArt();
}

void CueStripComponent::paint(juce::Graphics& g)
{
    g.fillAll(juce::Colour(background));
    if (mLayoutScale <= 0.0f)
        return;
    // Comes before the image is tested, since it can load or resample the very image drawn next.
    followPixelScale(turntable::physicalPixelScale(g));
    const float s = mLayoutScale;
    if (mScaledImage.isValid())
        turntable::drawScreenImage(g, mScaledImage,
                                   {mLayoutOrigin.x, mLayoutOrigin.y, designWidth * s, designHeight * s});

    for (int cue = 0; cue < 8; ++cue)
        if (const auto area = cueBounds(cue); !area.isEmpty() && cueIsSet(cue))
            paintLitCue(g, cue, area);

    mHotspots.paintBadges(g);
    paintLearnButton(g);
}

void CueStripComponent::paintLitCue(juce::Graphics& g, int cue, juce::Rectangle<int> area) const
{
    const auto colour = cueColour(cue);
    const auto r = area.toFloat();
    const float s = mLayoutScale;
    const float corner = 0.16f * static_cast<float>(std::min(area.getWidth(), area.getHeight()));
    g.setColour(colour.withAlpha(static_cast<juce::uint8>(0x38)));
    // The stroke is centred on its outline, so this halo covers 5 to 15 design units outside the
    // button and the next one 1 to 7. The smallest gap between two cues is 53, so neighbouring
    // halos do not meet.
    g.drawRoundedRectangle(r.expanded(10.0f * s), corner + 6.0f * s, 10.0f * s);
    g.setColour(colour.withAlpha(static_cast<juce::uint8>(0x66)));
    g.drawRoundedRectangle(r.expanded(4.0f * s), corner + 3.0f * s, 6.0f * s);
    g.setColour(colour.withAlpha(static_cast<juce::uint8>(0x29)));
    g.fillRoundedRectangle(r, corner);
    g.setColour(colour);
    g.drawRoundedRectangle(r, corner, std::max(5.0f * s, 2.0f));
}

void CueStripComponent::paintLearnButton(juce::Graphics& g) const
{
    const auto bounds = learnButtonBounds();
    if (mAssignController == nullptr || bounds.isEmpty())
        return;
    const bool lit = mAssignController->isAssignMode();
    const auto b = bounds.toFloat();
    const float corner = 0.18f * b.getHeight();
    g.setColour(juce::Colour(lit ? 0xfff0a030u : 0xff2a2a2au));
    g.fillRoundedRectangle(b, corner);
    // Half a pixel inwards puts the 1-pixel outline inside the button; the minimum keeps a tiny
    // button from getting a negative size.
    const auto outline = b.reduced(std::min(0.5f, b.getWidth() * 0.5f), std::min(0.5f, b.getHeight() * 0.5f));
    g.setColour(juce::Colour(lit ? 0xffffc870u : 0xff5a5a5au));
    g.drawRoundedRectangle(outline, corner, 1.0f);
    g.setColour(juce::Colour(lit ? 0xff1a1a1au : 0xffffffffu));
    // A button 30 high gets a 12.6 font; one 20 high would get 8.4 and is raised to 9.
    g.setFont(turntable::machineBoldFont(std::clamp(0.42f * b.getHeight(), 9.0f, 16.0f)));
    g.drawFittedText("MIDI LEARN", bounds.withTrimmedLeft(4).withTrimmedRight(4),
                     juce::Justification::centred, 1);
}

//==============================================================================
void CueStripComponent::mouseMove(const juce::MouseEvent& event)
{
    const auto p = event.getPosition();
    const bool over = cueAt(p) >= 0 || learnButtonBounds().contains(p);
    setMouseCursor(over ? juce::MouseCursor::PointingHandCursor : juce::MouseCursor::NormalCursor);
}

void CueStripComponent::mouseDown(const juce::MouseEvent& event)
{
    const auto p = event.getPosition();
    const bool popup = FaceAssignState::isSecondaryClick(event);
    // The learn button is asked first, then the hotspots, then the cues. A secondary click does
    // not toggle the learn mode and goes on to the hotspots.
    if (learnButtonBounds().contains(p) && !popup)
    {
        mAssignController->setAssignMode(!mAssignController->isAssignMode());
        repaint();
        return;
    }
    if (mHotspots.takePress(p, popup))
    {
        repaint();
        return;
    }
    const int cue = cueAt(p);
    if (cue < 0)
        return;
    mPresses[turntable::pointerKey(event.source)] = {cue, now(), false};
    // Starting a running timer again would reset its interval and delay the check of other
    // pointers' holds.
    if (!isTimerRunning())
        startTimer(timerMs);
}

void CueStripComponent::dropPress(int source)
{
    mPresses.erase(source);
    if (mPresses.empty())
        stopTimer();
}

void CueStripComponent::mouseDrag(const juce::MouseEvent& event)
{
    const int source = turntable::pointerKey(event.source);
    const auto found = mPresses.find(source);
    // Leaving the cue ends the press for good: coming back with the button still down does not
    // revive it, as entries are made in mouseDown alone.
    if (found != mPresses.end() && cueAt(event.getPosition()) != found->second.cue)
        dropPress(source);
}

void CueStripComponent::mouseUp(const juce::MouseEvent& event)
{
    const int source = turntable::pointerKey(event.source);
    const auto found = mPresses.find(source);
    if (found == mPresses.end())
        return;
    // Copied because dropPress erases the entry that found points to.
    const auto press = found->second;
    dropPress(source);
    // A press that already counted as a hold does not trigger as well.
    if (press.cue >= 0 && !press.held && mViewModel != nullptr && cueAt(event.getPosition()) == press.cue)
        mViewModel->triggerCue(press.cue);
}

double CueStripComponent::now() const
{
    // A clock that is set must count in milliseconds too, since its differences are compared with
    // holdMs.
    return clock ? clock() : juce::Time::getMillisecondCounterHiRes();
}

void CueStripComponent::timerCallback()
{
    checkHolds();
}

void CueStripComponent::checkHolds()
{
    const double t = now();
    for (auto& [source, press] : mPresses)
    {
        if (press.held || t - press.pressTime < static_cast<double>(holdMs))
            continue;
        // Marked even without a model or a set cue, so a long press on an unset cue does nothing
        // at release, and no hold is handled twice.
        press.held = true;
        if (mViewModel == nullptr)
            continue;
        if (auto* pad = mViewModel->deckPadParameters();
            pad != nullptr && pad->effectiveCuePosition(press.cue))
        {
            // The cue point is written before the listeners are told, so they read the new state.
            // They run while the loop walks mPresses, so they must not erase entries.
            pad->setCuePoint(press.cue, -1.0f);
            mViewModel->notifyListeners();
        }
    }
    if (mPresses.empty())
        stopTimer();
}

//==============================================================================
HelpTarget CueStripComponent::helpTargetAt(juce::Point<int> point) const
{
    if (const auto learn = learnButtonBounds(); learn.contains(point))
        return {"turntable.midi-learn", learn};
    // Help names count from 1: cue 0 is "turntable.cue#1".
    if (const int cue = cueAt(point); cue >= 0)
        return {"turntable.cue#" + juce::String(cue + 1), cueBounds(cue)};
    return {};
}

void CueStripComponent::stateChanged()
{
    repaint();
}
} // namespace ovra::ui::turntable
