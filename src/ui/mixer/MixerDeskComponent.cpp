/*
 * Runs a scrollable console of channel strips beside a fixed master strip, turning keys and header
 * clicks into service calls. Model changes, resizes and scrolling funnel into refreshStrips, which
 * rebuilds the strip list, computes the layout, sizes the pool, rescales the artwork and then
 * places and fills the strips; those steps build on one another and their order matters. The
 * scroll index, the last bank filter and the current list are the shared state that lets a refresh
 * keep the same strip in view. A single timer polls the meters at a rate that drops when nothing
 * sounds, and it stops while the desk is hidden.
 */
#include "ui/mixer/MixerDeskComponent.h"

#include "ui/help/HelpModeSearch.h"
#include "ui/kit/MachineAssets.h"
#include "ui/kit/PadMenuLookAndFeel.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace ovra::ui
{
namespace
{
// Kept as uint8 so that withAlpha reads a 0 to 255 value rather than a 0 to 1 fraction: 0x8C is
// 140, about 55 percent opaque, and 0x73 is 115, about 45 percent.
constexpr juce::uint8 messageAlpha = 0x8C;
constexpr juce::uint8 trackAlpha = 0x73;
constexpr juce::uint32 thumbColour = 0xFF2796DD;

// The strip artwork of a kind for the theme.
MachineImage stripArtwork(bool master, bool group, bool dark)
{
    // Master is tested first, so it wins if both flags are set.
    if (master)
        return dark ? MachineImage::mixermasterstripdark_jpg : MachineImage::mixermasterstrip_jpg;
    if (group)
        return dark ? MachineImage::mixerstripgroupdark_jpg : MachineImage::mixerstripgroup_jpg;
    return dark ? MachineImage::mixerstripdark_jpg : MachineImage::mixerstrip_jpg;
}

// The source rescaled to a strip of designWidth x 1686 units at scale s on a display of the pixel
// scale, never enlarged; the cached image is kept when it already has that size. Rounded up: a
// strip whose rounded bounds come out a pixel wider still finds art under every pixel.
void rescaleArtwork(juce::Image& cached, const juce::Image& source, float designWidth, float s,
                    float pixelScale)
{
    // An invalid source leaves the cached image as it was.
    if (!source.isValid())
        return;
    const auto tw = designWidth * s * pixelScale;
    const auto th = MixerDeskLayout::consoleHeight * s * pixelScale;
    // The smaller ratio limits both sides, so the proportions hold and neither side exceeds the
    // source. With a source 1686 pixels high and 3372 wanted, the ratio is 0.5 and the result
    // stays 1686 high, if the width does not limit it further.
    const auto e = std::min({static_cast<float>(source.getWidth()) / std::max(tw, 1.0f),
                             static_cast<float>(source.getHeight()) / std::max(th, 1.0f), 1.0f});
    // The small subtraction absorbs float error before rounding up: 506.0005 gives 506 and not
    // 507, while 505.8 still gives 506. The floor of 1 keeps a tiny desk from asking for an empty
    // image.
    const int w = std::max(1, static_cast<int>(std::ceil(tw * e - 0.001f)));
    const int h = std::max(1, static_cast<int>(std::ceil(th * e - 0.001f)));
    // Size is the sole test here, so whoever swaps the source for another of the same size has to
    // clear the cached image first, as setDarkMode does.
    if (cached.isValid() && cached.getWidth() == w && cached.getHeight() == h)
        return;
    cached = source.rescaled(w, h, juce::Graphics::highResamplingQuality);
}

bool noModifier(const juce::KeyPress& key)
{
    // Caps lock and mouse buttons are not looked at; just the four keyboard modifiers make a key
    // press count as modified.
    const auto mods = key.getModifiers();
    return !mods.isShiftDown() && !mods.isCtrlDown() && !mods.isAltDown() && !mods.isCommandDown();
}
} // namespace

MixerDeskComponent::MixerDeskComponent()
    : mMenuLook(std::make_unique<PadMenuLookAndFeel>(false))
{
    setComponentID("mixerDesk");
    setOpaque(false);
    setWantsKeyboardFocus(true);
    // The area itself lets clicks through while its child strips still take theirs, so a press
    // beside the strips reaches the desk.
    mStripArea.setInterceptsMouseClicks(false, true);
    addAndMakeVisible(mStripArea);

    mMasterStrip = std::make_unique<MixerStripComponent>();
    wireStrip(*mMasterStrip);
    mMasterStrip->setStrip(MixerStripComponent::DeskTier::master, {MixerStripRef::Master, -1});
    addAndMakeVisible(*mMasterStrip);

    mHeader.onClose = [this] { closeDesk(); };
    mHeader.onBank = [this] { openBankMenu(); };
    // The header callbacks look up mServices when clicked, not when installed, so setServices can
    // replace the object without wiring the header again.
    mHeader.onSave = [this]
    {
        mServices->saveMix();
    };
    mHeader.onAbToggle = [this]
    {
        mServices->compareMix();
    };
    mHeader.onExport = [this] { openExportMenu(); };
    mHeader.onStepMix = [this](int step)
    {
        mServices->stepMix(step);
    };
    mHeader.onLoad = [this]
    {
        mServices->loadMix();
    };
    mHeader.onMixName = [this]
    {
        mServices->renameMix();
    };
    addAndMakeVisible(mHeader);
    startTimer(timerMs);
    // Made hidden: nothing ticks until the desk is shown.
    followShowing();
}

MixerDeskComponent::~MixerDeskComponent()
{
    // This has to come before stopTimer: dropping the wake changes the rest period, and a resting
    // desk then restarts its timer with the new one. It also takes mRestWake, a member, off the
    // wake's watchers before it is destroyed.
    setActivityWake(nullptr);
    stopTimer();
    juce::PopupMenu::dismissAllActiveMenus();
    // The model, the assign controller and the wake are not owned. Each must outlive the desk or
    // be replaced by null first, since they are called here to unregister.
    if (mModel != nullptr)
        mModel->removeListener(this);
    if (mAssignController != nullptr)
        mAssignController->removeListener(this);
    const auto release = [](MixerStripComponent& strip)
    {
        auto& meter = strip.meter();
        meter.setReadingSource({});
        meter.onClipExpired = nullptr;
        meter.isActive = nullptr;
    };
    release(*mMasterStrip);
    for (auto& strip : mStripPool)
        release(*strip);
    // The strips hold pointers to the background images, which are declared after them and would
    // be destroyed earlier by the default member order. Destroying the strips here lets them go
    // while the images and the strip area still exist.
    mStripPool.clear();
    mMasterStrip.reset();
}

void MixerDeskComponent::setServices(std::unique_ptr<MixerDeskServices> services)
{
    // Null is replaced by the unattached services, so mServices is not null afterwards and its
    // callers need no check.
    mServices = services != nullptr ? std::move(services) : std::make_unique<MixerDeskServices::Unattached>();
    if (mServices->offersThemeSwitch())
        mHeader.onTheme = [this] { toggleTheme(); };
    else
        mHeader.onTheme = nullptr;
    // The theme is applied before the refresh because changing it empties the strip artwork, which
    // refreshStrips then makes again.
    setDarkMode(mServices->readDarkMode());
    refreshStrips();
}

void MixerDeskComponent::setModel(MixerViewModel* model)
{
    // Setting the same model again is ignored, which keeps the desk from registering twice. Null
    // is allowed and leaves a list with just the master.
    if (model == mModel)
        return;
    if (mModel != nullptr)
        mModel->removeListener(this);
    mModel = model;
    if (mModel != nullptr)
        mModel->addListener(this);
    refreshStrips();
}

void MixerDeskComponent::setMidiAssignController(MidiAssignController* controller)
{
    if (controller != mAssignController && mAssignController != nullptr)
        mAssignController->removeListener(this);
    mAssignController = controller;
    if (controller != nullptr)
    {
        controller->addListener(this);
        mHeader.onMidiLearn = [this]
        {
            // The controller is read at the click, so the button acts on the current one.
            if (mAssignController != nullptr)
                mAssignController->setAssignMode(!mAssignController->isAssignMode());
        };
    }
    else
    {
        mHeader.onMidiLearn = nullptr;
    }
    // Called directly because the header must show the new controller's mode now, or go dark if
    // there is none, without waiting for the next change.
    assignStateChanged();
    mMasterStrip->setMidiAssignController(controller);
    for (auto& strip : mStripPool)
        strip->setMidiAssignController(controller);
}

void MixerDeskComponent::setDarkMode(bool dark)
{
    if (dark != mDarkMode)
    {
        mDarkMode = dark;
        // The light and dark versions are rescaled to a size that depends on the layout, so
        // rescaleArtwork could take the old theme's image as current. Emptying these forces a new
        // one; the side panels have one artwork for both themes and are kept.
        mPadBackground = {};
        mGroupBackground = {};
        mMasterBackground = {};
    }
    mHeader.setDarkMode(dark);
    mMasterStrip->setDarkMode(dark);
    for (auto& strip : mStripPool)
        strip->setDarkMode(dark);
}

void MixerDeskComponent::toggleTheme()
{
    // The member is flipped by setDarkMode first, so the value written to the services is the new
    // theme.
    setDarkMode(!mDarkMode);
    mServices->writeDarkMode(mDarkMode);
    refreshStrips();
}

int MixerDeskComponent::channelCount() const noexcept
{
    // The master is entry 0 of the list and is not counted: three entries give 2 channels, and an
    // empty list gives 0 rather than -1.
    return std::max(static_cast<int>(mStripList.strips.size()), 1) - 1;
}

int MixerDeskComponent::channelIndexOf(const MixerStripRef& ref) const
{
    // Channel indexes are one less than list positions: the strip at position 4 is channel 3. The
    // search starts past the master, so asking for the master gives -1.
    for (size_t i = 1; i < mStripList.strips.size(); ++i)
        if (mStripList.strips[i] == ref)
            return static_cast<int>(i) - 1;
    return -1;
}

bool MixerDeskComponent::isListed(const MixerStripRef& ref) const
{
    if (ref.kind == MixerStripRef::Master)
        return true;
    if (mModel == nullptr)
        return false;
    // Asks the model for a new list instead of using mStripList, which can be out of date while
    // the desk is hidden or a control is held.
    const auto fresh = mModel->buildStripList();
    return std::find(fresh.strips.begin(), fresh.strips.end(), ref) != fresh.strips.end();
}

void MixerDeskComponent::resizePool(size_t size)
{
    // Strips leave and join at the back, so a strip's desk slot stays equal to its position in the
    // pool.
    while (mStripPool.size() > size)
    {
        auto& meter = mStripPool.back()->meter();
        // The meter is cut off from its source and callbacks before its strip is destroyed, as in
        // the destructor.
        meter.setReadingSource({});
        meter.onClipExpired = nullptr;
        meter.isActive = nullptr;
        mStripPool.pop_back();
    }
    while (mStripPool.size() < size)
    {
        auto strip = std::make_unique<MixerStripComponent>();
        strip->setDeskSlot(static_cast<int>(mStripPool.size()));
        wireStrip(*strip);
        strip->setDarkMode(mDarkMode);
        strip->meter().setPolling(isVisible());
        // Added hidden: refreshStrips makes a strip visible once it has bounds and a channel.
        mStripArea.addChildComponent(*strip);
        mStripPool.push_back(std::move(strip));
    }
}

void MixerDeskComponent::refreshStrips()
{
    mStale = false;
    // 1. The first strip in view stays in view unless the bank filter changed.
    const int filter = mModel != nullptr ? mModel->bankFilter() : MixerViewModel::allPads;
    // Must be read before the list is replaced below, because the scroll index still refers to the
    // old list.
    const int oldCount = channelCount();
    MixerStripRef firstShown;
    bool keepFirst = false;
    if (filter == mLastBankFilter && oldCount > 0 && mScrollIndex < oldCount)
    {
        firstShown = mStripList.strips[static_cast<size_t>(mScrollIndex + 1)];
        keepFirst = true;
    }
    if (filter != mLastBankFilter)
        mScrollIndex = 0;
    mLastBankFilter = filter;

    // 2, 3. The new list and where it starts.
    if (mModel != nullptr)
        mStripList = mModel->buildStripList();
    else
        mStripList = {{{MixerStripRef::Master, -1}}, false, 0};
    const int count = channelCount();
    // An active anchor takes precedence over the first strip shown. A strip now at channel 7 that
    // should sit 2 slots in gives a scroll index of 5; if it is no longer listed, the first strip
    // shown is tried instead.
    if (mPendingAnchor.active && channelIndexOf(mPendingAnchor.ref) >= 0)
        mScrollIndex = std::max(0, channelIndexOf(mPendingAnchor.ref) - mPendingAnchor.offset);
    else if (keepFirst && channelIndexOf(firstShown) >= 0)
        mScrollIndex = channelIndexOf(firstShown);

    // 4. The geometry; a desk too small to draw hides its header and changes nothing else.
    mLayout = MixerDeskLayout::compute(getWidth(), getHeight(), count);
    if (mLayout.scale <= 0.0f)
    {
        mHeader.setVisible(false);
        return;
    }

    // 5. The pool: a strip per slot in use and one for the strip half scrolled in.
    resizePool(static_cast<size_t>(std::min(mLayout.slotCount, count) + 1));
    // 6, 7.
    rebuildBackgroundImages(currentPixelScale());
    // Clamped after the layout is computed, as the last index depends on it. A list that became
    // shorter pulls the run back here.
    mScrollIndex = std::clamp(mScrollIndex, 0, mLayout.lastScrollIndex(count));

    // 8. Strip area and header.
    mStripArea.setBounds(mLayout.stripsArea.toNearestInt());
    mHeader.setBounds(mLayout.headerArea.toNearestInt());
    // Bank filters count from 0, so 2 shows as C; the two special filters are tested first because
    // they are not letters.
    mHeader.setBankText(filter == MixerViewModel::groupsOnly ? juce::String("Groups")
                        : filter == MixerViewModel::allPads
                            ? juce::String("All")
                            : juce::String::charToString(static_cast<juce::juce_wchar>('A' + filter)));
    refreshHeaderState();
    mHeader.setVisible(true);
    mHeader.toFront(false);

    // 9. The master.
    mMasterStrip->setBackgroundImage(mMasterBackground.isValid() ? &mMasterBackground : nullptr);
    mMasterStrip->setBounds(mLayout.masterArea.toNearestInt());
    pointStrip(*mMasterStrip, {MixerStripRef::Master, -1});
    mMasterStrip->setVisible(true);

    // 10. The run.
    const auto unit = MixerDeskLayout::stripWidth * mLayout.scale;
    const int height = juce::roundToInt(MixerDeskLayout::consoleHeight * mLayout.scale);
    for (size_t k = 0; k < mStripPool.size(); ++k)
    {
        auto& strip = *mStripPool[k];
        const int j = mScrollIndex + static_cast<int>(k);
        // A hidden strip keeps the channel it last pointed at, which is why stripShowing also
        // checks visibility.
        if (static_cast<int>(k) >= mLayout.shownCount || j >= count)
        {
            strip.setVisible(false);
            continue;
        }
        const auto& ref = mStripList.strips[static_cast<size_t>(j + 1)];
        strip.setBackgroundImage(ref.kind == MixerStripRef::Group ? &mGroupBackground : &mPadBackground);
        strip.setDarkMode(mDarkMode);
        // Both edges are rounded from the unrounded unit, so neighbours meet without a gap or
        // overlap and the error does not add up. With a unit of 100.4 the edges are 0, 100, 201
        // and 301, giving widths of 100, 101 and 100.
        const int x = juce::roundToInt(static_cast<float>(k) * unit);
        const int right = juce::roundToInt(static_cast<float>(k + 1) * unit);
        strip.setBounds(x, 0, right - x, height);
        pointStrip(strip, ref);
        strip.setVisible(true);
    }
    // 11.
    repaint();
}

void MixerDeskComponent::setScrollIndex(int index)
{
    // Clamping first means that a request past either end, when already there, costs no refresh.
    const int clamped = std::clamp(index, 0, mLayout.lastScrollIndex(channelCount()));
    if (clamped == mScrollIndex)
        return;
    mScrollIndex = clamped;
    refreshStrips();
}

bool MixerDeskComponent::scrollBy(int strips)
{
    if (!mLayout.overflowing)
        return false;
    const int before = mScrollIndex;
    setScrollIndex(mScrollIndex + strips);
    // Tells whether the run moved, so scrolling right at the last index returns false.
    return mScrollIndex != before;
}

float MixerDeskComponent::currentPixelScale() const
{
    auto scale =
        juce::Component::getApproximateScaleFactorForComponent(const_cast<MixerDeskComponent*>(this));
    // Multiplies the component's own scale by that of its display: 1.5 on a display of 2 gives 3.
    // This is an estimate made outside painting; paint compares it with the real scale and remakes
    // the artwork if they differ.
    if (const auto* display = juce::Desktop::getInstance().getDisplays().getDisplayForRect(getScreenBounds()))
        scale *= static_cast<float>(display->scale);
    return scale > 0.0f ? scale : 1.0f;
}

void MixerDeskComponent::rebuildBackgroundImages(float pixelScale)
{
    const auto s = mLayout.scale;
    // The negated comparisons also catch a scale that is not a number, which a plain test for zero
    // or less would let through.
    if (!MachineAssets::isLoaded() || !(s * MixerDeskLayout::masterWidth > 0.0f) ||
        !(s * MixerDeskLayout::consoleHeight > 0.0f))
        return;
    mPixelScale = pixelScale > 0.0f ? pixelScale : 1.0f;
    const auto artwork = [this](bool master, bool group) -> const juce::Image&
    { return MachineAssets::image(stripArtwork(master, group, mDarkMode)); };
    rescaleArtwork(mPadBackground, artwork(false, false), MixerDeskLayout::stripWidth, s, mPixelScale);
    rescaleArtwork(mGroupBackground, artwork(false, true), MixerDeskLayout::stripWidth, s, mPixelScale);
    rescaleArtwork(mMasterBackground, artwork(true, false), MixerDeskLayout::masterWidth, s, mPixelScale);
    // The side panels likewise, so that a paint only copies them.
    rescaleArtwork(mLeftPanel, MachineAssets::image(MachineImage::mixerleft_jpg),
                   MixerDeskLayout::leftPanelWidth, s, mPixelScale);
    rescaleArtwork(mRightPanel, MachineAssets::image(MachineImage::mixerright_jpg),
                   MixerDeskLayout::rightPanelWidth, s, mPixelScale);
}

void MixerDeskComponent::refreshHeaderState()
{
    mHeader.setAbState(mServices->abState());
}

MixerStripComponent* MixerDeskComponent::stripShowing(const MixerStripRef& ref) const
{
    if (ref.kind == MixerStripRef::Master)
        return mMasterStrip.get();
    for (const auto& strip : mStripPool)
        if (strip->isVisible() && strip->ref() == ref)
            return strip.get();
    return nullptr;
}

MixerStripComponent::DisplayState MixerDeskComponent::stripDisplay(const MixerStripRef& ref) const
{
    // The state is returned by value, so it stays valid after the strip is reused for another
    // channel.
    const auto* strip = stripShowing(ref);
    return strip != nullptr ? strip->displayState() : MixerStripComponent::DisplayState();
}

bool MixerDeskComponent::isControlHeld() const
{
    if (mMasterStrip->isControlHeld())
        return true;
    return std::any_of(mStripPool.begin(), mStripPool.end(),
                       [](const auto& s) { return s->isControlHeld(); });
}

void MixerDeskComponent::showDesk()
{
    // Refreshed before it becomes visible, so the first paint has current strips. Making it
    // visible then starts the timer and the meters through visibilityChanged.
    refreshStrips();
    setVisible(true);
    toFront(true);
    // JUCE expects a component to be showing when it takes the focus, which is not so if a parent
    // is hidden.
    if (isShowing())
        grabKeyboardFocus();
}

void MixerDeskComponent::dropPresses()
{
    mDragStates.clear();
}

void MixerDeskComponent::closeDesk()
{
    juce::PopupMenu::dismissAllActiveMenus();
    // Open edits are finished while the desk is still visible, before the presses are forgotten;
    // hiding comes last and stops the timer.
    mServices->finishStripEdits();
    dropPresses();
    setVisible(false);
}

void MixerDeskComponent::followShowing()
{
    // A hidden desk costs nothing: its timer runs and its meters poll only while it is visible.
    // On a minimised window the timer only watches, once a second, for the window to return.
    const bool visible = isVisible();
    const bool shown = visible && !mWindowMinimised;
    // Starting the quiet count again gives a desk that has just appeared its full rate for at
    // least restTicks ticks.
    mQuietTicks = 0;
    const int interval = shown ? timerMs : minimisedTimerMs;
    if (visible && getTimerInterval() != interval)
        startTimer(interval);
    else if (!visible)
        stopTimer();
    mMasterStrip->meter().setPolling(shown);
    for (auto& strip : mStripPool)
        strip->meter().setPolling(shown);
}

bool MixerDeskComponent::showsOnScreen() const
{
    // Climbs to the topmost parent; one hidden component on the way is enough for false. The
    // window test uses the stored minimised state, so the answer can lag by the window check
    // period.
    for (const juce::Component* c = this; c != nullptr; c = c->getParentComponent())
    {
        if (!c->isVisible())
            return false;
        if (c->getParentComponent() == nullptr)
            return c->getPeer() != nullptr && !mWindowMinimised;
    }
    return false;
}

void MixerDeskComponent::checkWindowMinimised()
{
    // The countdown restarts whatever the answer. A desk without a window counts as not minimised.
    mTicksToWindowCheck = windowCheckTicks;
    const auto* peer = getPeer();
    const bool minimised = peer != nullptr && peer->isMinimised();
    if (minimised == mWindowMinimised)
        return;
    mWindowMinimised = minimised;
    followShowing();
}

void MixerDeskComponent::visibilityChanged()
{
    followShowing();
}

void MixerDeskComponent::mixerChanged()
{
    // The strips under a hand are not rebuilt: the gesture's end refreshes.
    if (isControlHeld())
        return;
    // A hidden desk only notes the change: it refreshes when it shows or when its strips are
    // asked for (refreshIfStale), not at every step of a drag elsewhere.
    if (!isVisible())
    {
        mStale = true;
        return;
    }
    refreshStrips();
}

void MixerDeskComponent::mixerReset()
{
    juce::PopupMenu::dismissAllActiveMenus();
    mServices->finishStripEdits();
    dropPresses();
    // Done after finishStripEdits, so edits still open are closed before the comparison is reset.
    mServices->resetCompare();
    mScrollIndex = 0;
    const auto reset = [](MixerStripComponent& strip)
    {
        auto& meter = strip.meter();
        meter.setReadingSource(meter.readingSource());
    };
    reset(*mMasterStrip);
    for (auto& strip : mStripPool)
        reset(*strip);
    refreshStrips();
}

void MixerDeskComponent::padBankSelected(int bank)
{
    // Without overflow every channel already fits, so there is nothing to bring into view.
    if (!mLayout.overflowing || mModel == nullptr)
        return;
    const int count = channelCount();
    for (int i = 0; i < count; ++i)
    {
        const auto& ref = mStripList.strips[static_cast<size_t>(i + 1)];
        // Banks hold 8 pads: pad index 17 is in bank 2. The first listed pad of the bank decides,
        // and if none is listed the run stays where it is.
        if (ref.kind != MixerStripRef::Pad || ref.index / 8 != bank)
            continue;
        // A pad near the end may not be able to stand first. If it is channel 10 and the last
        // scroll index is 7, the run stops at 7.
        const int index = std::min(i, mLayout.lastScrollIndex(count));
        if (index != mScrollIndex)
        {
            mScrollIndex = index;
            refreshStrips();
        }
        return;
    }
}

void MixerDeskComponent::assignStateChanged()
{
    mHeader.setMidiLearnActive(mAssignController != nullptr && mAssignController->isAssignMode());
}

void MixerDeskComponent::timerCallback()
{
    // The header and the strips follow the model through mixerChanged; a tick reads only what
    // changes without telling: the master's live values and the meters' taps.
    const bool playing = mServices->isPlaying();
    // Every tick takes the taps' sound flag, so that a rest tick sees only what sounded since
    // the one before.
    const bool sounded = !mServices->offersMeterSound() || mServices->takeMeterSound();
    // At rest nothing changes until a tap measures a level or the transport runs: the tick
    // reads no meter, no model and no window state (a minimised window's desk rests the same).
    if (mQuietTicks >= restTicks && !playing && !sounded && !mWindowMinimised)
        return;
    // At the rest rate a tick stands for several of the full rate's.
    mTicksToWindowCheck -= std::max(1, getTimerInterval() / timerMs);
    if (mWindowMinimised || mTicksToWindowCheck <= 0)
    {
        checkWindowMinimised();
        if (mWindowMinimised)
            return;
    }
    if (!showsOnScreen())
        return;
    ++mPollingTicks;
    refreshLiveValues(*mMasterStrip);
    const auto poll = [](MixerStripComponent& strip)
    {
        // Meters whose polling was switched off by followShowing are skipped.
        if (auto& meter = strip.meter(); meter.isPolling())
            meter.poll();
    };
    {
        // The meters ask whether the desk shows: it was asked just now.
        const juce::ScopedValueSetter<bool> shown(mShownThisTick, true);
        poll(*mMasterStrip);
        for (auto& strip : mStripPool)
            poll(*strip);
    }

    // Nothing to follow at the full rate while the transport is stopped and no meter lights a
    // segment: a level that comes up is read at the next, slower tick and brings the rate back.
    const auto dark = [](const MixerStripComponent& strip)
    {
        const auto& meter = strip.meter();
        // A hidden strip counts as dark, so a leftover level in an unused pool strip cannot hold
        // the full rate.
        return !strip.isVisible() || !meter.isPolling() ||
               (meter.levelDb() <= MixerMeterComponent::lowestShownDb && !meter.drawnClip());
    };
    bool quiet = !playing && dark(*mMasterStrip);
    for (const auto& strip : mStripPool)
        quiet = quiet && dark(*strip);
    // One lit tick restarts the count. Thirty quiet ones at 33 ms, about a second, reach the rest
    // rate, and the cap keeps the counter there.
    mQuietTicks = quiet ? std::min(mQuietTicks + 1, restTicks) : 0;
    const int interval = mQuietTicks >= restTicks ? restInterval() : timerMs;
    if (getTimerInterval() != interval)
        startTimer(interval);
}

void MixerDeskComponent::wakeTimer()
{
    // A hidden desk's timer is off and a minimised window's only watches for it to return.
    mQuietTicks = 0;
    // A stopped timer reports 0 and so does not match. The minimised test is needed because the
    // minimised period equals the longer rest period, 1000 ms.
    if (!mWindowMinimised && getTimerInterval() == restInterval())
        startTimer(timerMs);
}

int MixerDeskComponent::restInterval() const noexcept
{
    // The long period relies on a wake to bring the full rate back, so a missing wake, or one that
    // reports itself as always awake, gets the shorter period.
    return mActivityWake != nullptr && !mActivityWake->isAlwaysAwake() ? wokenRestTimerMs : restTimerMs;
}

void MixerDeskComponent::setActivityWake(ActivityWake* wake)
{
    if (mActivityWake != nullptr)
        mActivityWake->removeWatcher(&mRestWake);
    // Worked out before the wake is swapped, because restInterval depends on it. Afterwards a
    // resting timer would be compared with the wrong period and keep its old rate.
    const bool resting = mQuietTicks >= restTicks && getTimerInterval() == restInterval();
    mActivityWake = wake;
    if (mActivityWake != nullptr)
        mActivityWake->addWatcher(&mRestWake);
    if (resting && getTimerInterval() != restInterval())
        startTimer(restInterval());
}

bool MixerDeskComponent::keyPressed(const juce::KeyPress& key)
{
    // Escape first leaves help mode if that is on; only when there was none to leave does it go on
    // to close the desk.
    const int code = key.getKeyCode();
    if (code == juce::KeyPress::escapeKey && !key.getModifiers().isAnyModifierKeyDown() &&
        help::leaveHelpMode(getParentComponent()))
        return true;
    const bool plain = noModifier(key);
    if (plain && code == juce::KeyPress::spaceKey)
    {
        // Woken before play is toggled, so the meters are followed at the full rate from the start
        // instead of from the next rest tick.
        wakeTimer();
        mServices->togglePlay();
        return true;
    }
    if (plain && code == juce::KeyPress::escapeKey)
    {
        closeDesk();
        return true;
    }
    // The key is consumed even at the end of the run, where scrollBy moves nothing. When all
    // strips fit, the arrows are left unhandled.
    if (mLayout.overflowing && plain && (code == juce::KeyPress::rightKey || code == juce::KeyPress::leftKey))
    {
        scrollBy(code == juce::KeyPress::rightKey ? 1 : -1);
        return true;
    }
    // Shift is allowed here and passed on to the strip. If the focused channel is scrolled out of
    // view, no strip is found and the key goes unhandled.
    if (mKeyFocus.active && (code == juce::KeyPress::upKey || code == juce::KeyPress::downKey))
        if (auto* strip = stripShowing(mKeyFocus.ref))
            return strip->nudgeControl(stripFieldIndex(mKeyFocus.field),
                                       code == juce::KeyPress::upKey ? 1 : -1,
                                       key.getModifiers().isShiftDown());
    return false;
}

void MixerDeskComponent::resized()
{
    // The scale, slot count and artwork size all follow from the desk's size, so a full refresh is
    // needed.
    refreshStrips();
}

juce::String MixerDeskComponent::emptyMessage() const
{
    // The list starts with the master, so more than one entry means that a channel is listed.
    if (mStripList.strips.size() > 1)
        return {};
    // Nothing hidden means that there are no channels at all; otherwise the bank filter is what
    // leaves the console empty, and the message names it.
    if (mStripList.hiddenCount == 0)
        return "Load a sample onto a pad to see its channel";
    if (mLastBankFilter == MixerViewModel::groupsOnly)
        return "No group channels";
    return "No channels in bank " +
           juce::String::charToString(static_cast<juce::juce_wchar>('A' + std::max(0, mLastBankFilter)));
}

void MixerDeskComponent::paint(juce::Graphics& g)
{
    ++mPaintCount;
    // A window drawn again is no longer minimised, as far as the desk knew: ask at once.
    if (mWindowMinimised)
        checkWindowMinimised();
    if (mLayout.scale <= 0.0f || !MachineAssets::isLoaded())
        return;
    // Drawn at another pixel scale than the artwork was made for (another display, a snapshot):
    // the artwork is made again for the pixels it lands on.
    const auto physical = g.getInternalContext().getPhysicalPixelScaleFactor();
    // The tolerance stops float noise from triggering a rebuild. The rebuild stores the new scale,
    // so the next paint at that scale skips this.
    if (std::abs(physical - mPixelScale) > 0.01f)
    {
        // The images are replaced inside the same members, so the pointers the strips hold stay
        // good and a repaint is enough.
        rebuildBackgroundImages(physical);
        mMasterStrip->repaint();
        for (auto& strip : mStripPool)
            strip->repaint();
    }
    for (const auto& [panel, area] :
         {std::pair{&mLeftPanel, mLayout.leftPanelArea}, std::pair{&mRightPanel, mLayout.rightPanelArea}})
        if (panel->isValid())
        {
            // At its pixel size a plain copy; stretched smoothly when made for another size.
            const auto target = area.getSmallestIntegerContainer();
            juce::Graphics::ScopedSaveState state(g);
            // The artwork was rounded up to whole pixels, so sizes seldom match exactly: an area
            // 100.4 wide at scale 2 needs 200.8 pixels and gets a 201 pixel panel, which counts as
            // exact.
            const bool exact =
                std::abs(static_cast<float>(panel->getWidth()) - area.getWidth() * physical) < 2.5f &&
                std::abs(static_cast<float>(panel->getHeight()) - area.getHeight() * physical) < 2.5f;
            if (exact)
            {
                g.reduceClipRegion(target);
                g.setImageResamplingQuality(juce::Graphics::lowResamplingQuality);
                // Scaling by the inverse of the physical scale cancels the context's own, so one
                // image pixel lands on one screen pixel. The clip above trims what the rounded-up
                // image has beyond the target.
                g.drawImageTransformed(*panel, juce::AffineTransform::scale(1.0f / physical)
                                                   .translated(static_cast<float>(target.getX()),
                                                               static_cast<float>(target.getY())));
            }
            else
            {
                g.setImageResamplingQuality(juce::Graphics::mediumResamplingQuality);
                g.drawImage(*panel, area);
            }
        }
    const auto message = emptyMessage();
    if (message.isEmpty())
        return;
    g.setColour(juce::Colours::white.withAlpha(messageAlpha));
    // The text scales with the console but stays readable: at scale 0.5 it is about 18.5 high, and
    // at 0.25 the computed 9.3 is raised to 11.
    g.setFont(
        MachineAssets::regularFont(std::max(0.022f * MixerDeskLayout::consoleHeight * mLayout.scale, 11.0f)));
    g.drawText(message, mLayout.stripsArea.toNearestInt(), juce::Justification::centred, false);
}

void MixerDeskComponent::paintOverChildren(juce::Graphics& g)
{
    // Drawn after the children, because strips would cover a bar drawn in paint.
    const auto bar = scrollBar();
    if (!bar.exists())
        return;
    const auto corner = bar.bar.getHeight() / 2.0f;
    g.setColour(juce::Colours::black.withAlpha(trackAlpha));
    g.fillRoundedRectangle(bar.bar, corner);
    g.setColour(juce::Colour(thumbColour));
    g.fillRoundedRectangle(bar.thumb(), corner);
}

MixerDeskLayout::ScrollBar MixerDeskComponent::scrollBar() const
{
    // Computed from the current layout and scroll index on request, so painting and help lookups
    // agree on where the bar is.
    return mLayout.scrollBar(channelCount(), mScrollIndex);
}

HelpTarget MixerDeskComponent::helpTargetAt(juce::Point<int> point) const
{
    const auto bar = scrollBar();
    if (!bar.exists())
        return {};
    const auto p = point.toFloat();
    const auto& r = bar.bar;
    // The hit area reaches 4 pixels above the bar, which makes a thin bar easier to hit; the area
    // returned is still the bar's own. The right and bottom edges are excluded.
    if (p.x >= r.getX() && p.x < r.getRight() && p.y >= r.getY() - 4.0f && p.y < r.getBottom())
        return {"mixer.scroll", r.getSmallestIntegerContainer()};
    return {};
}

int MixerDeskComponent::stripKey(const MixerStripRef& ref)
{
    // Puts the kinds in separate number ranges: group 3 gives 1003 and pad 5 gives 2005. Keys stay
    // distinct as long as group indexes are between 0 and 999 and pad indexes are not negative.
    if (ref.kind == MixerStripRef::Master)
        return 0;
    if (ref.kind == MixerStripRef::Group)
        return 1000 + ref.index;
    if (ref.kind == MixerStripRef::Pad)
        return 2000 + ref.index;
    return -1;
}
} // namespace ovra::ui
