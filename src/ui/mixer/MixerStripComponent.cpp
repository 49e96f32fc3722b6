/*
 * Ties one strip's sliders and clickable zones to the callbacks its owner sets, and writes
 * incoming state back into the sliders. setStrip chooses the tier and the reference, and a new
 * tier rebuilds the knobs. setDisplayState and setDarkMode then write slider values without
 * notification, so a refresh does not return through the callbacks as if it were a gesture. A
 * control under a pressed mouse keeps its own value meanwhile. Clicks on the strip itself take two
 * steps: mouseDown may give the press to assign mode, and mouseUp turns an untaken one into a
 * callback.
 */
#include "ui/mixer/MixerStripComponent.h"

#include <algorithm>

namespace ovra::ui
{
namespace
{
// The constructor copies these by index into mHotspots, so the count must match that array's size.
// The first entry is also what hotspot() returns for a zone that is not listed here.
constexpr std::array<mixerstrip::Zone, 5> hotspotZones{mixerstrip::Zone::Mute, mixerstrip::Zone::Solo,
                                                       mixerstrip::Zone::GroupDown, mixerstrip::Zone::GroupUp,
                                                       mixerstrip::Zone::RunStop};

// Asks the desktop on each call instead of keeping a flag, and checks every mouse source so that a
// touch counts too. JUCE keeps the pressed component as the one under the mouse during a drag, so
// this stays true when the pointer leaves the control.
bool isHeld(const juce::Component& control)
{
    for (const auto& source : juce::Desktop::getInstance().getMouseSources())
        if (source.isDragging() && source.getComponentUnderMouse() == &control)
            return true;
    return false;
}

// A pad's level knob shows the pad's volume 0..1; the group gain and master trim are dB.
juce::Range<double> knobRange(assignTargets::DeskTier tier, StripField field)
{
    const int f = stripFieldIndex(field);
    if (field == StripField::gain)
        return tier == assignTargets::DeskTier::pad ? juce::Range<double>(0.0, 1.0)
                                                    : juce::Range<double>(-24.0, 24.0);
    // Depends on the numbering behind stripFieldIndex: moving a field into or out of 1 to 4
    // changes its knob's range. Gain is settled above, whatever its index.
    if (f >= 1 && f <= 4)
        return {-12.0, 12.0};
    return {0.0, 1.0};
}
} // namespace

MixerStripComponent::MixerStripComponent()
    : mLookAndFeel(std::make_unique<StripFaderLookAndFeel>())
{
    setOpaque(false);
    for (size_t i = 0; i < mHotspots.size(); ++i)
        mHotspots[i].zone = hotspotZones[i];

    addAndMakeVisible(mMeter);

    mFader = std::make_unique<StripFader>();
    mFader->setLookAndFeel(mLookAndFeel.get());
    // Converts through faderScale() at the moment of the call, so a later change of tier or dark
    // mode needs no rewiring of the three handlers.
    const auto gainOf = [this] { return faderPositionToGain(static_cast<float>(mFader->getValue())); };
    mFader->onDragStart = [this, gainOf]
    {
        if (onFaderDragStart)
            onFaderDragStart(gainOf());
    };
    mFader->onValueChange = [this, gainOf]
    {
        if (onFaderValueChange)
            onFaderValueChange(gainOf());
    };
    mFader->onDragEnd = [this, gainOf]
    {
        if (onFaderDragEnd)
            onFaderDragEnd(gainOf());
    };
    addAndMakeVisible(*mFader);
    rebuildKnobs();
    updateFaderDefault();
}

MixerStripComponent::~MixerStripComponent()
{
    if (mAssignController != nullptr)
        mAssignController->removeListener(this);
    // The fader does not own its look and feel, so it lets go of it before the members are
    // destroyed. The meter's hooks are emptied for the same reason: none can reach a strip that is
    // partly gone.
    mFader->setLookAndFeel(nullptr);
    mMeter.setReadingSource({});
    mMeter.onClipExpired = nullptr;
    mMeter.isActive = nullptr;
    mMeter.paintBackdrop = nullptr;
}

// Destroys every knob and makes new ones, so a pointer obtained earlier from knob() or knobs() is
// dead afterwards.
void MixerStripComponent::rebuildKnobs()
{
    // mReadoutControl is a bare pointer and must be cleared before the knob it names dies. The
    // fader is not rebuilt, so a readout on it may stay.
    if (mReadoutControl != nullptr && mReadoutControl != mFader.get())
        setReadoutControl(nullptr);
    while (!mKnobs.empty())
        mKnobs.pop_back();
    const std::vector<StripField> fields =
        mTier == DeskTier::master
            ? std::vector<StripField>{StripField::gain, StripField::compressor}
            : std::vector<StripField>{StripField::gain,      StripField::compressor, StripField::eqHigh,
                                      StripField::eqHighMid, StripField::eqLowMid,   StripField::eqLow};
    for (const auto field : fields)
    {
        auto knob = std::make_unique<StripKnob>(field);
        const auto range = knobRange(mTier, field);
        knob->setRange(range.getStart(), range.getEnd(), 0.0);
        // A pad's gain knob is a volume from 0 to 1 and resets to full. The others reset to 0,
        // which is the middle of a plus or minus range and the bottom of a 0 to 1 range.
        const double reset = field == StripField::gain && mTier == DeskTier::pad ? 1.0 : 0.0;
        knob->setDoubleClickReturnValue(true, reset);
        auto* slider = knob.get();
        // The bare slider pointer is sound here because the handler is stored in the very slider
        // it points to.
        slider->onDragStart = [this, slider]
        {
            if (onKnobDragStart)
                onKnobDragStart(slider->field(), static_cast<float>(slider->getValue()));
        };
        slider->onValueChange = [this, slider]
        {
            if (onKnobValueChange)
                onKnobValueChange(slider->field(), static_cast<float>(slider->getValue()));
        };
        slider->onDragEnd = [this, slider]
        {
            if (onKnobDragEnd)
                onKnobDragEnd(slider->field(), static_cast<float>(slider->getValue()));
        };
        addAndMakeVisible(*knob);
        mKnobs.push_back(std::move(knob));
    }
    refreshAssignTargets();
}

MixerStripComponent::StripKnob* MixerStripComponent::knob(StripField field) const
{
    for (const auto& k : mKnobs)
        if (k->field() == field)
            return k.get();
    return nullptr;
}

// An unlisted zone such as Fx yields the Mute entry, so compare the result's zone when the
// argument may not be a hotspot.
const MixerStripComponent::AssignHotspot& MixerStripComponent::hotspot(Zone zone) const
{
    for (const auto& h : mHotspots)
        if (h.zone == zone)
            return h;
    return mHotspots.front();
}

bool MixerStripComponent::isControlHeld() const
{
    if (isHeld(*mFader))
        return true;
    return std::any_of(mKnobs.begin(), mKnobs.end(), [](const auto& k) { return isHeld(*k); });
}

const MixerFaderScale& MixerStripComponent::faderScale() const
{
    if (mTier == DeskTier::pad)
        return MixerFaderScale::pad();
    if (mTier == DeskTier::master && mDarkMode)
        return MixerFaderScale::darkMaster();
    return MixerFaderScale::groupAndLightMaster();
}

// Double-click returns the fader to gain 1.0. The position for that gain depends on the scale, so
// this must run again whenever the tier or dark mode changes.
void MixerStripComponent::updateFaderDefault()
{
    mFader->setDoubleClickReturnValue(true, gainToFaderPosition(1.0f));
}

void MixerStripComponent::setStrip(DeskTier tier, const MixerStripRef& ref)
{
    const bool same = tier == mTier && ref == mRef;
    if (!same)
    {
        // The cancellation goes out before mTier and mRef change, so a listener that reads ref()
        // still sees the strip whose drag is being dropped. It also comes before rebuildKnobs can
        // destroy the held knob.
        if (isControlHeld() && onGestureCancelled)
            onGestureCancelled();
        const bool tierChanged = tier != mTier;
        mTier = tier;
        mRef = ref;
        if (tierChanged)
            rebuildKnobs();
    }
    mMeter.setSegmentLayout(mixerstrip::meterSegments(mTier));
    refreshAssignTargets();
    updateFaderDefault();
    resized();
    repaint();
}

void MixerStripComponent::setDisplayState(const DisplayState& state)
{
    // Nothing moved: nothing to draw (the desk refreshes the master at every tick).
    if (mStateShown && state == mState)
        return;
    mState = state;
    // Without this flag, a first state equal to a default DisplayState would count as unchanged
    // and never reach the sliders.
    mStateShown = true;
    for (const auto& k : mKnobs)
    {
        if (isHeld(*k))
            continue;
        const bool padLevel = k->field() == StripField::gain && mTier == DeskTier::pad;
        k->setValue(padLevel ? mState.padVolume : mState.values[k->field()], juce::dontSendNotification);
        k->repaint();
    }
    if (!isHeld(*mFader))
        mFader->setValue(gainToFaderPosition(mState.faderGain), juce::dontSendNotification);
    repaint();
}

void MixerStripComponent::setDarkMode(bool dark)
{
    if (dark == mDarkMode)
        return;
    // Must be set before the calls below, which pick their scale through it. On the master the
    // same gain can then sit at another position, so the fader is placed again.
    mDarkMode = dark;
    updateFaderDefault();
    if (!isHeld(*mFader))
        mFader->setValue(gainToFaderPosition(mState.faderGain), juce::dontSendNotification);
    resized();
    updateMeterBackdrop();
    repaint();
}

void MixerStripComponent::setBackgroundImage(const juce::Image* image)
{
    // Compares addresses, not pixels: new content drawn into the same image object does not get
    // past this line.
    if (image == mBackgroundImage)
        return;
    mBackgroundImage = image;
    updateMeterBackdrop();
    repaint();
}

void MixerStripComponent::setDeskSlot(int slot)
{
    if (slot == mDeskSlot)
        return;
    mDeskSlot = slot;
    refreshAssignTargets();
}

bool MixerStripComponent::nudgeControl(int field, int direction, bool fine)
{
    juce::Slider* control = nullptr;
    if (field == stripFieldIndex(StripField::fader))
        control = mFader.get();
    else
        for (const auto& k : mKnobs)
            if (stripFieldIndex(k->field()) == field)
            {
                control = k.get();
                break;
            }
    if (control == nullptr || direction == 0)
        return false;
    // A step during a drag would put a second start and end inside the one already being reported.
    if (isControlHeld())
        return false;
    const auto minimum = control->getMinimum();
    const auto maximum = control->getMaximum();
    // A gain knob from -24 to 24 spans 48, so a step is 0.48 dB, or 0.048 when fine. For the fader
    // it is a share of the travel, not of the gain. Only the sign of direction counts: 5 moves no
    // further than 1.
    auto step = (fine ? 0.001 : 0.01) * (maximum - minimum);
    if (direction < 1)
        step = -step;
    const auto current = control->getValue();
    const auto next = std::clamp(current + step, minimum, maximum);
    // At the end of the range the clamp gives back the current value, so no gesture is reported,
    // yet the result is still true because the control exists.
    if (next != current)
    {
        if (control->onDragStart)
            control->onDragStart();
        // Sent synchronously so that the value callback runs between start and end. The handlers
        // read the slider, so start reports the old value and end the new one.
        control->setValue(next, juce::sendNotificationSync);
        if (control->onDragEnd)
            control->onDragEnd();
    }
    return true;
}

juce::Rectangle<float> MixerStripComponent::zoneBounds(Zone zone) const
{
    return mixerstrip::zoneArea(mTier, zone, static_cast<float>(getWidth()), static_cast<float>(getHeight()));
}

MixerStripComponent::Zone MixerStripComponent::zoneAt(juce::Point<float> p) const
{
    return mixerstrip::zoneAtPoint(mTier, p, static_cast<float>(getWidth()), static_cast<float>(getHeight()));
}

juce::Rectangle<int> MixerStripComponent::screenAreaOf(Zone zone) const
{
    return localAreaToGlobal(zoneBounds(zone).toNearestInt());
}

void MixerStripComponent::mouseMove(const juce::MouseEvent& event)
{
    setMouseCursor(zoneAt(event.position) != Zone::None ? juce::MouseCursor::PointingHandCursor
                                                        : juce::MouseCursor::NormalCursor);
}

void MixerStripComponent::mouseExit(const juce::MouseEvent&)
{
    setMouseCursor(juce::MouseCursor::NormalCursor);
}

void MixerStripComponent::mouseDown(const juce::MouseEvent& event)
{
    // Cleared at each press, so a taken press cannot swallow the release of a later one. Zones
    // without a hotspot, such as Name or Meter, are not offered to assign mode here.
    mAssignPressTaken = false;
    const auto zone = zoneAt(event.position);
    for (auto& h : mHotspots)
        if (h.zone == zone)
        {
            if (hotspotPressTaken(event, h.target))
            {
                mAssignPressTaken = true;
                repaint();
            }
            return;
        }
}

void MixerStripComponent::mouseUp(const juce::MouseEvent& event)
{
    if (mAssignPressTaken)
    {
        mAssignPressTaken = false;
        return;
    }
    // A plain left click only: Ctrl+click stands for the right button here. A slow click counts as
    // long as the mouse stayed put (the framework's drag flag also counts time held).
    if (!event.mods.isLeftButtonDown() || event.mods.isRightButtonDown() || event.mods.isCtrlDown() ||
        event.source.hasMovedSignificantlySincePressed())
        return;
    const auto call = [](const auto& callback, auto... args)
    {
        if (callback)
            callback(args...);
    };
    // The zone is looked up where the button was released; the movement test above keeps that
    // close to the press.
    switch (zoneAt(event.position))
    {
        case Zone::Fx:
            return call(onFxClicked, screenAreaOf(Zone::Fx));
        case Zone::Meter:
            return call(onMeterClicked, screenAreaOf(Zone::Meter));
        case Zone::GroupLcd:
            return call(onGroupClicked, screenAreaOf(Zone::GroupLcd));
        case Zone::RunStop:
            call(onRunStopClicked);
            repaint();
            return;
        case Zone::GroupDown:
            return call(onGroupStep, -1);
        case Zone::GroupUp:
            return call(onGroupStep, 1);
        case Zone::Name:
            return call(onNameClicked);
        case Zone::Mute:
            return call(onMuteClicked);
        case Zone::Solo:
            return call(onSoloClicked);
        case Zone::None:
            return;
    }
}
} // namespace ovra::ui
