/*
 * Runs the deck view: it holds the cue strip, the mixer, the arrows that move the mixer to the
 * other side, and the deck's own controls. resized() gets a layout and derives from it hit areas
 * in deck space, which is scaled but not yet rotated; toDeckPoint() brings pointers into it and
 * deckToComponent() brings areas back. showView() and close() are a pair, and what the first
 * starts (the engaged model, the focus listener, the timer and the registered controls) the second
 * undoes. The deck, mixer and cue strip share one view model.
 */
#include "ui/turntable/TurntableComponent.h"

#include "controls/assign/MidiAssignController.h"
#include "framework/ListenTo.h"
#include "model/IPadManager.h"
#include "model/PadParameters.h"
#include "ui/turntable/TurntableArt.h"

#include <algorithm>
#include <cmath>

namespace ovra::ui::turntable
{
namespace
{
namespace design = turntable::deckDesign;

// Read in resized() only, so a changed inset takes effect at the next layout.
const juce::Identifier cornerInsetProperty{"ovraCloseCornerInset"};

// The corner inset of the deck or its nearest ancestor that has one (0 when none has).
int closeCornerInset(const juce::Component& deck)
{
    for (const auto* c = &deck; c != nullptr; c = c->getParentComponent())
        if (const auto* value = c->getProperties().getVarPointer(cornerInsetProperty))
            return static_cast<int>(*value);
    return 0;
}
} // namespace

//==============================================================================
void TurntableComponent::MixerSideArrow::mouseEnter(const juce::MouseEvent&)
{
    mHovered = true;
    repaint();
}

void TurntableComponent::MixerSideArrow::mouseExit(const juce::MouseEvent&)
{
    mHovered = false;
    repaint();
}

void TurntableComponent::MixerSideArrow::mouseDown(const juce::MouseEvent&)
{
    // The arrow for the side the mixer is already on is disabled and ignores the press. The action
    // comes on the press, not on the release.
    if (isEnabled() && onClick)
        onClick();
}

void TurntableComponent::MixerSideArrow::enablementChanged()
{
    // A click disables the arrow while the pointer is still over it. Without this reset it would
    // still count as hovered when enabled again.
    mHovered = false;
    repaint();
}

void TurntableComponent::MixerSideArrow::paint(juce::Graphics& g)
{
    if (!image.isValid())
        return;
    const float opacity = !isEnabled() ? 0.2f : (mHovered ? 1.0f : 0.8f);
    // The margin is 15% of the width on all four sides, so an arrow 40 pixels wide keeps 6 free
    // around its picture.
    const float inset = 0.15f * static_cast<float>(getWidth());
    auto area = getLocalBounds().toFloat().reduced(inset);
    area.setSize(std::max(area.getWidth(), 0.0f), std::max(area.getHeight(), 0.0f));
    const auto placement = juce::RectanglePlacement(juce::RectanglePlacement::centred)
                               .getTransformToFit(image.getBounds().toFloat(), area);
    // Both arrows share one picture; the right one is turned by half a turn about the centre of
    // its area, so it stays in the same place.
    const auto transform =
        flipped ? placement.rotated(juce::MathConstants<float>::pi, area.getCentreX(), area.getCentreY())
                : placement;
    if (g.getClipBounds().isEmpty())
        return;
    g.setOpacity(opacity);
    g.drawImageTransformed(image, transform, false);
}

//==============================================================================
TurntableComponent::TurntableComponent()
{
    setComponentID("turntable");
    // Painting fills every pixel: nothing behind the deck is painted with it.
    setOpaque(true);
    // The deck starts hidden, which puts off loading its pictures until visibilityChanged() first
    // finds it visible.
    setVisible(false);
    setWantsKeyboardFocus(true);
    clock = [] { return juce::Time::getMillisecondCounterHiRes(); };

    addAndMakeVisible(mCueStrip);
    addAndMakeVisible(mMixer);
    addAndMakeVisible(mHelpButton);
    mCloseAffordance.onClick = [this] { close(); };
    mCloseAffordance.setComponentID("view.close");
    addAndMakeVisible(mCloseAffordance);

    mRightArrow.flipped = true;
    mLeftArrow.setComponentID("turntable.mixer-left");
    mRightArrow.setComponentID("turntable.mixer-right");
    mLeftArrow.onClick = [this]
    {
        if (!mMixerOnLeft)
            applyMixerSide(true);
    };
    mRightArrow.onClick = [this]
    {
        if (mMixerOnLeft)
            applyMixerSide(false);
    };
    for (auto* a : {&mLeftArrow, &mRightArrow})
    {
        a->setMouseCursor(juce::MouseCursor::PointingHandCursor);
        addAndMakeVisible(*a);
    }
    // applyMixerSide() hasn't run yet, so the arrows are set here to match the starting side.
    mLeftArrow.setEnabled(!mMixerOnLeft);
    mRightArrow.setEnabled(mMixerOnLeft);
}

void TurntableComponent::loadArt()
{
    if (mArtLoaded)
        return;
    // Set before loading, so a picture that is missing isn't looked for again at every showing.
    mArtLoaded = true;
    mBase = turntable::embeddedArt("ttbase_png");
    mRecord = turntable::embeddedArt("record_png");
    mTonearm = turntable::embeddedArt("tonearm_png");
    mOverlay = turntable::embeddedArt("tonearmoverlay_png");
    mFaderCap = turntable::embeddedArt("ttfadercap_png");
    const auto arrow = turntable::embeddedArt("leftarrow_png");
    mLeftArrow.image = arrow;
    mRightArrow.image = arrow;
    mMixer.loadArt();
    mCueStrip.loadArt();
    // The first layout may have come before the pictures, so their scaled copies are made now
    // instead of waiting for the next resize.
    rebuildScaledImages();
    repaint();
}

void TurntableComponent::visibilityChanged()
{
    if (isVisible())
        loadArt();
}

TurntableComponent::~TurntableComponent()
{
    // The deck can be destroyed while still open, without close(). The desktop would then keep a
    // pointer to a listener that is a member of this object, so it is removed here, along with the
    // descriptors and the model's listener.
    juce::Desktop::getInstance().removeFocusChangeListener(&mKeyboardKeeper);
    stopTimer();
    mAssignRegistration.clear();
    qoru::ui::listenTo(mViewModel, nullptr, this);
}

void TurntableComponent::setViewModel(TurntableViewModel* model)
{
    // The children get the new model only if listenTo returns true; otherwise nothing more is
    // done.
    if (!qoru::ui::listenTo(mViewModel, model, this))
        return;
    mMixer.setViewModel(model);
    mCueStrip.setViewModel(model);
    repaint();
}

void TurntableComponent::applyMixerSide(bool onLeft)
{
    mMixerOnLeft = onLeft;
    mLeftArrow.setEnabled(!onLeft);
    mRightArrow.setEnabled(onLeft);
    // The crossfader is reversed when exactly one of two things holds: the reverse setting is on,
    // or the mixer is on the left. With both, they cancel out: true != true gives false. A missing
    // provider counts as the setting being off.
    if (mViewModel != nullptr)
        mViewModel->setCrossfaderHamster((reverseCrossfaderProvider && reverseCrossfaderProvider()) !=
                                         mMixerOnLeft);
    resized();
    repaint();
}

// Takes the keyboard back when one of the deck's children gets it. isParentOf is false for the
// deck itself, so the focus change caused by this grab doesn't lead to another.
void TurntableComponent::KeyboardKeeper::globalFocusChanged(juce::Component* focused)
{
    // Told after the change, from the message loop: taking the keyboard here is safe.
    if (focused != nullptr && focused->isParentOf(&deck) && deck.isShowing())
        deck.grabKeyboardFocus();
}

//==============================================================================
void TurntableComponent::showView()
{
    // The crossfader's direction is worked out again at each opening, since the reverse setting
    // may have changed while the deck was closed.
    if (mViewModel != nullptr)
    {
        mViewModel->setEngaged(true);
        mViewModel->setCrossfaderHamster((reverseCrossfaderProvider && reverseCrossfaderProvider()) !=
                                         mMixerOnLeft);
    }
    setVisible(true);
    // The keys come to the deck (a deck on no screen yet cannot take them).
    const bool showing = isShowing();
    toFront(showing);
    if (showing)
        grabKeyboardFocus();
    // Added only after the deck has asked for the focus itself; close() and the destructor remove
    // it.
    juce::Desktop::getInstance().addFocusChangeListener(&mKeyboardKeeper);
    mIdleTicks = 0;
    mLastTickTime = 0.0;
    startTimer(timerMs);
    refreshAssignHotspots();
    repaint();
}

// Ends everything a hand, key or MIDI control might still be holding, so the next opening starts
// with nothing pressed. The listener and the timer go first, so neither acts on a deck that is
// closing.
void TurntableComponent::close()
{
    juce::Desktop::getInstance().removeFocusChangeListener(&mKeyboardKeeper);
    stopTimer();
    setVisible(false);
    mAssignRegistration.clear();
    // A hand on the pitch fader lets go: its undo step closes.
    for (const auto& [source, kind] : mGrabs)
        if (kind == grabFader && mViewModel != nullptr)
            mViewModel->endPitchGesture();
    mGrabs.clear();
    // -1 means that no pointer holds the platter. A source left here would make jog() and touch()
    // ignore MIDI after the deck is opened again.
    mPlatterSource = -1;
    mJogActive = false;
    mTouchHeld = false;
    mCuePresses.clear();
    mCueKeyDown.fill(false);
    mCueStrip.cancelHolds();
    // The machine gets its own sound back: the crossfader and upfaders act only on screen.
    if (mViewModel != nullptr)
        mViewModel->setEngaged(false);
    // Comes last, so the owner is told only once the deck is hidden, its holds are dropped and the
    // model is disengaged.
    if (onClosed)
        onClosed();
}

void TurntableComponent::toggleStartStop()
{
    if (mViewModel == nullptr)
        return;
    if (mViewModel->isRunning())
        mViewModel->stop();
    else
        mViewModel->start();
    wake();
    repaint();
}

void TurntableComponent::setRotated(bool rotated)
{
    // Returning early spares a full layout when the orientation is already right.
    if (rotated == mRotated)
        return;
    mRotated = rotated;
    resized();
    repaint();
}

void TurntableComponent::stateChanged()
{
    wake();
    repaint();
}

bool TurntableComponent::boundPadHoldsSample() const
{
    // Without a model or a pad manager the answer is no. Otherwise a non-empty sample id decides;
    // jog(), touch() and the label's help area all depend on this.
    if (mViewModel == nullptr || mViewModel->padManager() == nullptr)
        return false;
    const auto* pad = mViewModel->deckPadParameters();
    return pad != nullptr && pad->sampleIdSnapshot().isNotEmpty();
}

//==============================================================================
void TurntableComponent::resized()
{
    const int inset = closeCornerInset(*this);
    mLayout = turntable::DeckLayout::compute(getWidth(), getHeight(), mRotated, mMixerOnLeft, inset);
    // The close button is placed before the scale is tested, so the view can still be closed when
    // the deck itself has no room.
    mCloseAffordance.setBounds(mLayout.close);
    // No room for the deck: the other children get empty bounds and so can't be clicked. The hit
    // areas below keep their old values, so code using them has to test the scale first, as
    // helpTargetAt() does.
    if (mLayout.scale <= 0.0f)
    {
        for (juce::Component* child : std::initializer_list<juce::Component*>{
                 &mCueStrip, &mMixer, &mLeftArrow, &mRightArrow, &mHelpButton})
            child->setBounds({});
        return;
    }
    // Folding is set before the bounds, because setting the bounds can lay the mixer out at once
    // and it must know its form by then.
    mMixer.setFolded(mLayout.stacked);
    mMixer.setBounds(mLayout.mixer);
    mCueStrip.setBounds(mLayout.cueStrip);
    mLeftArrow.setBounds(mLayout.leftArrow);
    mRightArrow.setBounds(mLayout.rightArrow);
    mHelpButton.setBounds(mLayout.helpButton);

    rebuildScaledImages();

    // These areas are in deck space. A component point has to pass through toDeckPoint() before it
    // is tested against them, or a rotated deck would answer in the wrong places.
    mStartStopArea = mLayout.deckRect(design::startStop);
    mSpeed33Area = mLayout.deckRect(design::speed33);
    mSpeed45Area = mLayout.deckRect(design::speed45);
    mSpeed78Area = mLayout.deckRect(design::speed78);
    mPitchRangeArea = mLayout.deckRect(design::pitchRange);
    mPitchFaderArea = mLayout.deckRect(design::pitchFader);
    mQuartzCentre = mLayout.toDeckSpace(design::quartzX, design::quartzY).roundToInt();
    mQuartzRadius = juce::roundToInt(design::quartzRadius * mLayout.scale);
    // Built from the left, top, right and bottom edges, each one radius away from the centre, not
    // from a position and a size.
    mPlatterArea = mLayout.deckRect(
        {design::platterX - design::platterRadius, design::platterY - design::platterRadius,
         design::platterX + design::platterRadius, design::platterY + design::platterRadius});

    // The arm's sweep: its box at rest and turned to the record, about the pivot.
    const auto pivot = mLayout.toDeckSpace(design::pivotX, design::pivotY);
    const auto rest = tonearmRestBox().toFloat();
    const auto played = rest.transformedBy(
        juce::AffineTransform::rotation(juce::degreesToRadians(design::armPlayDegrees), pivot.x, pivot.y));
    // Covers everything that moves: the platter and both ends of the arm's sweep. The two extra
    // pixels take in smoothed edges, and the result is cut to the component.
    mMotionArea = mLayout.toComponent(rest.getUnion(played).getUnion(mPlatterArea.toFloat()).expanded(2.0f))
                      .getIntersection(getLocalBounds());
}

juce::Rectangle<int> TurntableComponent::speedArea(int rpm) const noexcept
{
    switch (rpm)
    {
        case 33:
            return mSpeed33Area;
        case 45:
            return mSpeed45Area;
        case 78:
            return mSpeed78Area;
        default:
            // Any other speed has no button, and the empty area contains no point.
            return {};
    }
}

juce::Point<float> TurntableComponent::toDeckSpace(juce::Point<float> componentPoint) const
{
    // The deck transform leads from deck space to the component, so its inverse undoes the
    // rotation for pointer positions.
    return componentPoint.transformedBy(mLayout.deckTransform.inverted());
}

juce::Point<int> TurntableComponent::toDeckPoint(juce::Point<int> componentPoint) const
{
    return toDeckSpace(componentPoint.toFloat()).roundToInt();
}

juce::Rectangle<int> TurntableComponent::deckToComponent(juce::Rectangle<int> deckSpace) const
{
    return mLayout.toComponent(deckSpace.toFloat());
}

juce::Rectangle<int> TurntableComponent::platterRepaintArea() const
{
    return deckToComponent(mPlatterArea).getIntersection(getLocalBounds());
}

juce::Rectangle<int> TurntableComponent::tonearmRestBox() const
{
    // The arm's picture is placed by its pivot: the pivot's place within the picture, scaled by t,
    // is taken from the deck's pivot. With a pivot at 1000, a picture offset of 100 and a t of
    // 0.5, the left edge is at 950 in design units; an s of 0.4 makes that 380 from the image's
    // origin.
    const float t = mTonearmScale;
    const float s = mLayout.scale;
    const auto o = mLayout.imageOrigin;
    return {juce::roundToInt(o.x + (design::pivotX - design::armPictureX * t) * s),
            juce::roundToInt(o.y + (design::pivotY - design::armPictureY * t) * s),
            juce::roundToInt(design::armWidth * t * s), juce::roundToInt(design::armHeight * t * s)};
}

//==============================================================================
HelpTarget TurntableComponent::helpTargetAt(juce::Point<int> point) const
{
    // Nothing is laid out at a scale of zero, so the stored areas can't be relied on.
    if (mLayout.scale <= 0.0f)
        return {};
    const auto q = toDeckPoint(point);
    const auto target = [this](const char* id, juce::Rectangle<int> deckArea) -> HelpTarget {
        return {id, deckToComponent(deckArea)};
    };
    // The first match wins, so the small controls are asked before the platter and the arm comes
    // last. Where the arm lies over the platter, the answer is the platter.
    if (mStartStopArea.contains(q))
        return target("turntable.start-stop", mStartStopArea);
    if (mSpeed45Area.contains(q))
        return target("turntable.speed-45", mSpeed45Area);
    if (mSpeed33Area.contains(q))
        return target("turntable.speed-33", mSpeed33Area);
    if (mSpeed78Area.contains(q))
        return target("turntable.speed-78", mSpeed78Area);
    if (mPitchRangeArea.contains(q))
        return target("turntable.pitch-range", mPitchRangeArea);
    if (inQuartz(q))
        return target("turntable.quartz", {mQuartzCentre.x - mQuartzRadius, mQuartzCentre.y - mQuartzRadius,
                                           2 * mQuartzRadius, 2 * mQuartzRadius});
    if (mPitchFaderArea.contains(q))
        return target("turntable.pitch", mPitchFaderArea);
    if (inPlatter(q))
    {
        const auto centre = mPlatterArea.toFloat().getCentre();
        // The fraction applies to half the platter's width, so the label's circle grows and
        // shrinks with the platter.
        const float labelRadius =
            design::labelRadiusFraction * static_cast<float>(mPlatterArea.getWidth()) * 0.5f;
        // The label answers for itself only while a selected pad holds a sample; otherwise its
        // circle counts as platter. The distance test makes it round, although the area returned
        // is the square about it.
        if (mViewModel != nullptr && mViewModel->selectedPad() >= 0 && boundPadHoldsSample() &&
            q.toFloat().getDistanceFrom(centre) <= labelRadius)
        {
            const int half = juce::roundToInt(labelRadius);
            const auto c = centre.roundToInt();
            return target("turntable.label", {c.x - half, c.y - half, 2 * half, 2 * half});
        }
        return target("turntable.platter", mPlatterArea);
    }
    if (const auto arm = tonearmRestBox(); arm.contains(q))
        return target("turntable.tonearm", arm);
    return {};
}
} // namespace ovra::ui::turntable
