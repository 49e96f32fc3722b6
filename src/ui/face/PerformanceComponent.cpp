/*
 * Shows the performance faders with a mode button and four lamps, and keeps them in step with a
 * PerformanceModeManager. A user's move runs through faderMovedByUser to the manager; the
 * manager's listener calls come back through faderValueChanged and performanceModeChanged, which
 * write fader values without notification so that they do not loop. Unless its branch returns
 * early, a mode change ends in refreshFaderRanges, which reads positions, steps and captions from
 * the manager. In landscape, resized, faceLabels and paintPanel share the measures of landscape(),
 * and paint lays the cap shadows over a cached panel layer.
 */
#include "ui/face/PerformanceComponent.h"

#include "controls/ControlAddress.h"
#include "controls/assign/MidiAssignController.h"
#include "frontpanel/FrontPanelListeners.h"
#include "model/BankMultiMode.h"
#include "model/IPadManager.h"
#include "performance/FaderScales.h"
#include "ui/face/MachinePlate.h"
#include "ui/kit/MachineAssets.h"
#include "ui/kit/MachinePalette.h"
#include "ui/kit/SectionTitleScale.h"
#include "ui/kit/ShadowDirection.h"
#include "ui/kit/SharedDropShadow.h"

#include <cmath>
#include <functional>
#include <vector>

using ovra::frontpanel::moveFrontPanelListener;

namespace ovra::ui
{
namespace
{
constexpr int modeButtonSlot = 19;
// Pixels added around a fader to repaint its cap's shadow; it has to cover the 28 px by which
// drawFaderCapShadows widens a cap for its clip test.
constexpr int shadowGrowth = 32;
// The order is shared: updateModeLeds and modeLampStates use the same four places, and bankChanged
// addresses the multi lamp as number 3.
constexpr const char* lampIds[4] = {"led-tune", "led-mix", "led-pan", "led-multi"};

// Makes a double-click or an Alt-click return the fader to the position.
void setFaderRestValue(FaderComponent& fader, double value)
{
    fader.resetValue = value;
    fader.setDoubleClickReturnValue(true, value, juce::ModifierKeys::altModifier);
}
} // namespace

PerformanceComponent::PerformanceComponent()
{
    setComponentID("performance");
    mTitle.colour = ovra::ui::palette::legend;
    addAndMakeVisible(mTitle);

    mModeButton = std::make_unique<ButtonComponent>(ButtonType::Standard);
    mModeButton->setComponentID("button-mode-cycle");
    // The callbacks test mManager when they run, so the component can be built before a manager is
    // set and its controls can be touched while there is none.
    mModeButton->onPress = [this]
    {
        if (mManager != nullptr)
            mManager->cycleFaderMode();
    };
    addAndMakeVisible(*mModeButton);

    for (int i = 0; i < 4; ++i)
    {
        auto lamp = std::make_unique<LedIndicatorComponent>();
        lamp->setBounds(0, 0, 12, 12);
        // Mouse events pass through a lamp to this component, where helpTargetAt finds the lamp by
        // its position.
        lamp->setInterceptsMouseClicks(false, false);
        lamp->setComponentID(lampIds[i]);
        addAndMakeVisible(*lamp);
        mLamps[static_cast<std::size_t>(i)] = std::move(lamp);
    }

    for (int i = 0; i < numFaders; ++i)
    {
        auto fader = std::make_unique<FaderComponent>();
        fader->setComponentID("fader-" + juce::String(i + 1));
        fader->onValueChange = [this, i] { faderMovedByUser(i); };
        fader->onGestureStart = [this, i]
        {
            if (mManager != nullptr)
                mManager->beginFaderGesture(i);
        };
        fader->onGestureEnd = [this, i]
        {
            if (mManager != nullptr)
                mManager->endFaderGesture(i);
        };
        addAndMakeVisible(*fader);
        mFaders[static_cast<std::size_t>(i)] = std::move(fader);
    }
}

PerformanceComponent::~PerformanceComponent()
{
    // Both managers are still called here, so each has to outlive this component or be exchanged
    // through its setter first.
    if (mManager != nullptr)
        mManager->removeListener(this);
    if (mPadManager != nullptr)
        mPadManager->removeBankSwitchListener(this);
}

void PerformanceComponent::setPerformanceModeManager(performance::PerformanceModeManager* manager)
{
    moveFrontPanelListener(mManager, manager, this);
    // Runs after the move because updateModeLeds reads mManager. The faders' ranges and captions
    // are not touched here; they follow with the next mode change or refresh.
    if (manager != nullptr)
        updateModeLeds();
}

void PerformanceComponent::setPadManager(ovra::IPadManager* padManager)
{
    listenToBankSwitches(mPadManager, padManager, this);
}

void PerformanceComponent::setMidiAssignController(ovra::MidiAssignController& controller)
{
    using ovra::ControlAddress;
    using ovra::ControlFamily;
    for (int i = 0; i < numFaders; ++i)
        if (auto& fader = mFaders[static_cast<std::size_t>(i)]; fader != nullptr)
            fader->setAssignTarget(&controller, ControlAddress::positional(ControlFamily::fader, i));
    if (mModeButton != nullptr)
        mModeButton->setAssignTarget(&controller,
                                     ControlAddress::positional(ControlFamily::button, modeButtonSlot));
}

void PerformanceComponent::setPortraitLayout(bool portrait)
{
    if (!mArrangement.setPortrait(portrait, mTitle))
        return;
    // Portrait shows just the title and the faders as numbered knobs, so the button and the lamps
    // are hidden and resized leaves their old bounds alone.
    mModeButton->setVisible(!portrait);
    for (auto& lamp : mLamps)
        lamp->setVisible(!portrait);
    for (int i = 0; i < numFaders; ++i)
        mFaders[static_cast<std::size_t>(i)]->setKnobMode(portrait, i + 1);
    // Called by hand because the bounds may stay the same when the arrangement changes, and the
    // layout depends on both.
    resized();
    repaint();
}

void PerformanceComponent::setLabelScale(bool large)
{
    if (!mArrangement.setLargeLabels(large, mTitle))
        return;
    resized();
    repaint();
}

void PerformanceComponent::updateModeLeds()
{
    const int mode = mManager != nullptr ? mManager->getMode() : 0;
    // The first three lamps follow the mode, so at most one of them is lit; the fourth is
    // independent and repeats mMultiActive. In mix mode with multi on, lit is {false, true, false,
    // true}.
    const std::array<bool, 4> lit{mode == frontpanel::PerformanceModeState::tuneMode,
                                  mode == frontpanel::PerformanceModeState::mixMode,
                                  mode == frontpanel::PerformanceModeState::panMode, mMultiActive};
    for (std::size_t i = 0; i < lit.size(); ++i)
        mLamps[i]->setLit(lit[i]);
    if (onModeLedsChanged)
        onModeLedsChanged(lit);
}

std::array<bool, 4> PerformanceComponent::modeLampStates() const
{
    return {mLamps[0]->isLit(), mLamps[1]->isLit(), mLamps[2]->isLit(), mLamps[3]->isLit()};
}

//==============================================================================
void PerformanceComponent::faderMovedByUser(int index)
{
    const auto& fader = *mFaders[static_cast<std::size_t>(index)];
    // The cast drops fractions: a stepped effect fader with three stops stands at 63.5 in the
    // middle and sends 63.
    const int value = juce::jlimit(0, 127, static_cast<int>(fader.getValue()));
    // While the input is locked the fader still moves on screen, but the manager is not told.
    if (mManager != nullptr && !mManager->isFaderInputLocked())
        mManager->handleFaderInput(index, value);
    // The cap's shadow is painted by this component, not by the fader, so the fader's own repaint
    // would leave the old shadow standing.
    if (const auto region = shadowRegion(index); !region.isEmpty())
        repaint(region);
}

void PerformanceComponent::faderValueChanged(int index, int value)
{
    if (index < 0 || index >= numFaders)
        return;
    auto& fader = *mFaders[static_cast<std::size_t>(index)];
    fader.setValue(value, juce::dontSendNotification);
    // The value is read back from the fader because the slider clamps and snaps what it is given
    // to its range and interval.
    fader.setCaption(captionForFader(mManager, index, static_cast<int>(fader.getValue())));
    if (const auto region = shadowRegion(index); !region.isEmpty())
        repaint(region);
}

void PerformanceComponent::setRestPositions(const std::array<double, numFaders>& positions)
{
    // Moves no fader: it sets where a double-click or an Alt-click will take each one.
    for (int i = 0; i < numFaders; ++i)
        setFaderRestValue(*mFaders[static_cast<std::size_t>(i)], positions[static_cast<std::size_t>(i)]);
}

void PerformanceComponent::performanceModeChanged(int mode)
{
    // The lamps come first, then the rest positions of the mode, then the values. Branches that
    // break go on to refreshFaderRanges; the two that return belong to modes for which that method
    // does nothing, so they refresh the captions themselves.
    updateModeLeds();
    // Only the effect modes leave a fader without anything to drive.
    if (mode != frontpanel::PerformanceModeState::masterEffectsMode &&
        mode != frontpanel::PerformanceModeState::padEffectsMode)
        for (auto& fader : mFaders)
            fader->setIdle(false);
    const auto all = [](double v)
    {
        std::array<double, numFaders> positions{};
        positions.fill(v);
        return positions;
    };
    switch (mode)
    {
        case frontpanel::PerformanceModeState::channelAssignMode:
            // Values and rest positions stay as the previous mode left them; the captions become
            // empty, as captionForFader has no text for this mode.
            refreshCaptions();
            return;
        case frontpanel::PerformanceModeState::tuneMode:
        case frontpanel::PerformanceModeState::panMode:
            setRestPositions(all(64.0));
            break;
        case frontpanel::PerformanceModeState::mixMode:
            setRestPositions(all(127.0));
            break;
        case frontpanel::PerformanceModeState::truncateMode:
        case frontpanel::PerformanceModeState::masterEffectsMode:
        case frontpanel::PerformanceModeState::padEffectsMode:
        case frontpanel::PerformanceModeState::samplingMode:
            setRestPositions(all(0.0));
            break;
        case frontpanel::PerformanceModeState::envelopeMode:
            // The second fader, captioned DECAY, rests at the top and the others at the bottom.
            setRestPositions({0.0, 127.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0});
            break;
        case frontpanel::PerformanceModeState::filterMode:
            // The rest positions depend on the filter sub mode, which the manager holds; without a
            // manager the former ones stay.
            applyFaderCapDefaults();
            break;
        default:
            // The neutral mode and the setting screens: every fader rests in the middle.
            setRestPositions(all(64.0));
            for (auto& fader : mFaders)
                fader->setValue(64.0, juce::dontSendNotification);
            refreshCaptions();
            repaintFaderShadows();
            return;
    }
    if (mManager != nullptr)
        refreshFaderRanges();
}

void PerformanceComponent::applyFaderCapDefaults()
{
    if (mManager == nullptr)
        return;
    // The cases pair with the filter captions in captionForFader: sub mode 0 rests FREQ, RES and
    // ENV at 57, 13 and 127, sub mode 1 rests its single CHANNEL fader at 16, and the others rest
    // FREQ, RES and TYPE at 72, 14 and 21. A new sub mode needs both places.
    switch (mManager->getFilterSubMode())
    {
        case 0:
            setRestPositions({57.0, 13.0, 127.0, 0.0, 0.0, 0.0, 0.0, 0.0});
            break;
        case 1:
            setRestPositions({16.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0});
            break;
        default:
            setRestPositions({72.0, 14.0, 21.0, 0.0, 0.0, 0.0, 0.0, 0.0});
            break;
    }
}

void PerformanceComponent::refreshFaderRanges()
{
    if (mManager == nullptr || mManager->getMode() == frontpanel::PerformanceModeState::neutralMode ||
        mManager->getMode() == frontpanel::PerformanceModeState::channelAssignMode)
        return;
    // Has to come before the loop, so that faderPosition hands out the positions of the current
    // state.
    mManager->syncFaderPositions();
    const bool effects = mManager->getMode() == frontpanel::PerformanceModeState::masterEffectsMode ||
                         mManager->getMode() == frontpanel::PerformanceModeState::padEffectsMode;
    for (int i = 0; i < numFaders; ++i)
    {
        auto& fader = *mFaders[static_cast<std::size_t>(i)];
        double interval = 1.0;
        if (effects)
        {
            const int steps = mManager->effectFaderSteps(i);
            // The stops are spread evenly over 0 to 127 with one at each end: five steps give 127
            // / 4 = 31.75, so 0, 31.75, 63.5, 95.25 and 127. One step would divide by zero, so
            // below two the fader moves in whole units.
            interval = steps >= 2 ? 127.0 / (steps - 1) : 1.0;
        }
        // In the effect modes a fader the slot shown gives nothing to drive stays where it is.
        fader.setIdle(effects && mManager->effectFaderLabel(i).isEmpty());
        // The range goes in before the value, because setValue snaps to the interval in force; the
        // other way round, the new position would be snapped to the steps of the previous mode.
        fader.setRange(0.0, 127.0, interval);
        fader.setValue(mManager->faderPosition(i), juce::dontSendNotification);
    }
    // Follows the loop because the tune, mix and pan captions are made from the values just set.
    refreshCaptions();
    repaintFaderShadows();
}

void PerformanceComponent::refreshCaptions()
{
    for (int i = 0; i < numFaders; ++i)
    {
        auto& fader = *mFaders[static_cast<std::size_t>(i)];
        fader.setCaption(captionForFader(mManager, i, static_cast<int>(fader.getValue())));
    }
}

juce::String PerformanceComponent::captionForFader(const performance::PerformanceModeManager* manager,
                                                   int index, int value)
{
    if (manager == nullptr)
        return {};
    // The text comes from the manager's mode, the fader's index and the position, and no fader is
    // changed. Callers pass the value the fader shows, so clamping covers one outside the range.
    const int v = ovra::performance::faders::clampPosition(value);
    switch (manager->getMode())
    {
        case frontpanel::PerformanceModeState::tuneMode:
        {
            const int n = ovra::performance::faders::pitchForPosition(v);
            // Zero gets a plus sign as well, \"+0\"; a negative number brings its own sign.
            return n >= 0 ? "+" + juce::String(n) : juce::String(n);
        }
        case frontpanel::PerformanceModeState::mixMode:
            // Shown as a percentage of the full travel: 127 gives 100, and 64 gives 50.39, shown
            // as 50.
            return juce::String(ovra::performance::faders::roundHalfAway(v / 127.0 * 100.0));
        case frontpanel::PerformanceModeState::panMode:
        {
            const double d = ovra::performance::faders::panForPosition(v);
            // Positions within 0.05 of the middle read as centred, so the smallest number shown on
            // either side is 5. A pan of -0.25 reads \"LEFT: 25\"; the sign is turned because the
            // word already tells the side.
            if (std::abs(d) < 0.05)
                return "CENTER";
            return d < 0.0 ? "LEFT: " + juce::String(ovra::performance::faders::roundHalfAway(-d * 100.0))
                           : "RIGHT: " + juce::String(ovra::performance::faders::roundHalfAway(d * 100.0));
        }
        case frontpanel::PerformanceModeState::truncateMode:
        {
            static const char* const words[6] = {"START", "START", "END", "END", "LOOP", "LOOP"};
            // Neighbouring faders share a word: indexes 0 and 1 are START, 2 and 3 END, 4 and 5
            // LOOP. The faders after them have no caption.
            return index >= 0 && index < 6 ? juce::String(words[index]) : juce::String();
        }
        case frontpanel::PerformanceModeState::envelopeMode:
        {
            static const char* const words[4] = {"ATTACK", "DECAY", "SUSTAIN", "RELEASE"};
            return index >= 0 && index < 4 ? juce::String(words[index]) : juce::String();
        }
        case frontpanel::PerformanceModeState::filterMode:
        {
            static const char* const fourPole[3] = {"FREQ", "RES", "ENV"};
            static const char* const multi[3] = {"FREQ", "RES", "TYPE"};
            const int subMode = manager->getFilterSubMode();
            if (subMode == 1)
                return index == 0 ? juce::String("CHANNEL") : juce::String();
            if (index < 0 || index > 2)
                return {};
            return subMode == 0 ? fourPole[index] : multi[index];
        }
        case frontpanel::PerformanceModeState::masterEffectsMode:
        case frontpanel::PerformanceModeState::padEffectsMode:
            // The same label decides in refreshFaderRanges whether the fader is idle, so a fader
            // without a caption here cannot be nudged either.
            return manager->effectFaderLabel(index);
        default:
            return {};
    }
}

bool PerformanceComponent::nudgeFader(int index, int delta)
{
    if (index < 0 || index >= numFaders)
        return false;
    auto& fader = *mFaders[static_cast<std::size_t>(index)];
    if (fader.isIdle())
        return false;
    const double target = juce::jlimit(fader.getMinimum(), fader.getMaximum(), fader.getValue() + delta);
    // A nudge against the end of the range opens no gesture: at 127, a delta of 1 is clamped back
    // to 127 and the call returns false.
    if (target == fader.getValue())
        return false;
    if (fader.onGestureStart)
        fader.onGestureStart();
    // Synchronous, so that onValueChange reaches the manager through faderMovedByUser between the
    // gesture's start and end, as with a drag by the user. A deferred notification would arrive
    // after the gesture had closed.
    fader.setValue(target, juce::sendNotificationSync);
    if (fader.onGestureEnd)
        fader.onGestureEnd();
    return true;
}

void PerformanceComponent::bankChanged(int bank)
{
    mCurrentBank = bank;
    bool multi = false;
    // The multi state is taken from the pad manager's active bank, not from the argument; without
    // a pad manager or a multi mode object it counts as off.
    if (mPadManager != nullptr)
        if (const auto* bankMulti = mPadManager->bankMultiMode(mPadManager->getActiveBank()))
            multi = bankMulti->getActiveMode() != 0;
    // The callback goes out just when the multi state flips, and the three mode lamps are passed
    // on as they stand.
    if (multi != mMultiActive)
    {
        mMultiActive = multi;
        mLamps[3]->setLit(multi);
        if (onModeLedsChanged)
            onModeLedsChanged(modeLampStates());
    }
    // Another bank can put other values behind the same faders, so they are read again.
    if (mManager != nullptr && mManager->getMode() != frontpanel::PerformanceModeState::neutralMode)
        refreshFaderRanges();
}

void PerformanceComponent::selectedPadChanged(int)
{
    // During a gesture the faders are left alone, or the one being dragged would jump away under
    // the user's hand.
    if (mManager == nullptr || mManager->isGestureActive())
        return;
    // In these four modes the faders are read again for the new pad; in the others a selection
    // leaves them as they are.
    switch (mManager->getMode())
    {
        case frontpanel::PerformanceModeState::truncateMode:
        case frontpanel::PerformanceModeState::envelopeMode:
        case frontpanel::PerformanceModeState::filterMode:
        case frontpanel::PerformanceModeState::padEffectsMode:
            refreshFaderRanges();
            break;
        default:
            break;
    }
}

ovra::ui::HelpTarget PerformanceComponent::helpTargetAt(juce::Point<int> point) const
{
    return LedIndicatorComponent::findLedAt(*this, point);
}

//==============================================================================
PerformanceComponent::Landscape PerformanceComponent::landscape() const
{
    // Splits the area under the title into a left column (button slot, lamps, legends) and the
    // fader panel. At 400 x 200 with small labels: inner 368, title 34, rest 166, left column 105,
    // of which the slot takes 43 and the lamps 24, leaving 38 for the legends; the panel starts at
    // x 105, y 42 and measures 263 x 150.
    const int large = mArrangement.largeLabels ? 1 : 0;
    // The right margin of 32 px is taken off here; the jmax keeps the result at 0 instead of
    // negative in a narrower component.
    const int inner = juce::jmax(getWidth(), 32) - 32;
    Landscape l{};
    l.titleHeight = juce::jmin(getHeight(), mArrangement.largeLabels ? 40 : 34);
    l.rest = getHeight() - l.titleHeight;
    l.leftColumn = juce::jmin(inner, 105);
    const int buttonWidth = mArrangement.largeLabels ? 44 : 33;
    l.slotWidth = juce::jmin(l.leftColumn, buttonWidth + 10);
    l.lampColumn = juce::jmin(l.leftColumn - l.slotWidth, 24);
    l.rowHeight = mArrangement.largeLabels ? 28 : 22;
    const int stack = mArrangement.largeLabels ? static_cast<int>(4 * 28.4125) : static_cast<int>(4 * 22.73);
    // Centres the stack of four rows in the rest: (166 - 90) / 2 = 38. When the rest is lower than
    // the stack this goes negative, and the rows start above the rest's upper edge.
    l.stackTop = juce::jmin((l.rest - stack) / 2, l.rest);
    l.panelX = l.leftColumn + 8 * large;
    l.panelWidth = juce::jmax(inner - l.leftColumn - 8 * large, 0);
    // The panel keeps 8 px above and below it, or 4 px with large labels; the height two lines
    // down takes off the same margins, so both have to change together.
    l.panelY = l.titleHeight + 8 - 4 * large;
    l.panelHeight = juce::jmax(l.rest - 16 + 8 * large, 0);
    l.columnWidth = l.panelWidth / numFaders;
    return l;
}

void PerformanceComponent::resized()
{
    const int width = getWidth();
    const int height = getHeight();
    if (mArrangement.portrait)
    {
        const int titleHeight = juce::jmin(height, 40);
        mTitle.setBounds(0, 0, width, titleHeight);
        const int gap = juce::jmin(height - titleHeight, 4);
        const int y0 = titleHeight + gap;
        const int rest = height - titleHeight - gap;
        const int columnWidth = width / 4;
        const int rowHeight = (rest - 6) / 2;
        // The knob size is the smallest of what the column allows, what half the height allows,
        // and 74. At 400 x 300 these are 84, 103 and 74, so the bounds become 100 x 96, with the
        // width cut from 110 to the column. Sizes below 26 become 25, which keeps the bounds at
        // least 47 px high.
        int s = juce::jmin(juce::jmin(width / 4 - 16, (height - 50) / 2 - 22), 74);
        if (s < 26)
            s = 25;
        const int knobWidth = juce::jmin(s + 36, columnWidth);
        const int knobHeight = s + 22;
        const int xOffset = (columnWidth - knobWidth) / 2;
        for (int j = 0; j < numFaders; ++j)
            mFaders[static_cast<std::size_t>(j)]->setBounds(
                xOffset + (j % 4) * columnWidth, j < 4 ? y0 : y0 + rowHeight + 6, knobWidth, knobHeight);
        return;
    }

    const auto l = landscape();
    mTitle.setBounds(0, 0, juce::jmax(width, 32) - 32, l.titleHeight);
    const int buttonWidth = mArrangement.largeLabels ? 44 : 33;
    const int buttonHeight = mArrangement.largeLabels ? 42 : 32;
    mModeButton->setBounds((l.slotWidth - buttonWidth) / 2, l.titleHeight + (l.rest - buttonHeight) / 2,
                           buttonWidth, buttonHeight);
    const int lampX = l.slotWidth + (l.lampColumn - 12) / 2;
    int y = l.titleHeight + l.stackTop;
    int left = l.rest - l.stackTop;
    // Each row takes at most what is left of the height, so the last rows shrink instead of
    // running past the bottom. faceLabels walks the same rows; a change in one has to be made in
    // the other, or the legends leave their lamps.
    for (auto& lamp : mLamps)
    {
        const int h = juce::jmin(left, l.rowHeight);
        lamp->setBounds(lampX, y + (h - 12) / 2, 12, 12);
        y += h;
        left -= h;
    }
    int x = l.panelX;
    int remaining = l.panelWidth;
    for (auto& fader : mFaders)
    {
        const int w = juce::jmin(remaining, l.columnWidth);
        // The fader is centred in its column. In a column narrower than 63 px the offset is
        // negative and the fader reaches over its neighbours: a width of 32 gives -15.
        fader->setBounds(x + (w - 63) / 2, l.panelY, 63, l.panelHeight);
        x += w;
        remaining -= w;
    }
}

juce::Rectangle<int> PerformanceComponent::shadowRegion(int index) const
{
    auto bounds = mFaders[static_cast<std::size_t>(index)]->getBounds();
    bounds.setSize(juce::jmax(bounds.getWidth(), -64), juce::jmax(bounds.getHeight(), -64));
    // The part outside the component is cut off, so the result can be empty, which the callers
    // test before they repaint. A fader at x 100 and 63 px wide gives 68 to 195.
    return bounds.expanded(shadowGrowth).getIntersection(getLocalBounds());
}

void PerformanceComponent::repaintFaderShadows()
{
    for (int i = 0; i < numFaders; ++i)
        if (const auto region = shadowRegion(i); !region.isEmpty())
            repaint(region);
}

std::vector<ovra::ui::FaceLabel> PerformanceComponent::faceLabels() const
{
    // Without lamps to name, portrait has no legends.
    if (mArrangement.portrait)
        return {};
    const auto l = landscape();
    const auto font = ovra::ui::MachineAssets::regularFont(mArrangement.largeLabels ? 18.4f : 14.72f);
    std::vector<ovra::ui::FaceLabel> labels;
    int rowY = l.titleHeight + l.stackTop;
    int left = l.rest - l.stackTop;
    for (int i = 0; i < mLedLabels.size(); ++i)
    {
        const int h = juce::jmin(left, l.rowHeight);
        labels.push_back({mLedLabels[i], font,
                          juce::Rectangle<int>(l.slotWidth + l.lampColumn, rowY,
                                               l.leftColumn - l.slotWidth - l.lampColumn, h)
                              .toFloat(),
                          juce::Justification::centredLeft, ovra::ui::palette::legend});
        rowY += h;
        left -= h;
    }
    return labels;
}

void PerformanceComponent::paint(juce::Graphics& g)
{
    if (mArrangement.portrait)
        return;
    // The legends, the fader panel and its slots change only with the layout.
    using ovra::ui::mixLayerKey;
    // The key holds what paintPanel draws from besides the size: label scale, fader places, legend
    // texts and texture. Anything new that paintPanel reads has to be mixed in too, or the layer
    // keeps showing the old picture.
    auto key = mixLayerKey(ovra::ui::layerKeySeed, mArrangement.largeLabels ? 1u : 0u);
    // The cast through 32 unsigned bits keeps a negative x from filling the upper half of the key:
    // -15 becomes 4294967281.
    for (const auto& fader : mFaders)
        key = mixLayerKey(key, static_cast<std::uint64_t>(static_cast<std::uint32_t>(fader->getX())));
    for (const auto& text : mLedLabels)
        key = mixLayerKey(key, static_cast<std::uint64_t>(text.hashCode64()));
    key = mixLayerKey(
        key, ovra::ui::layerKeyOf(ovra::ui::MachineAssets::image(ovra::ui::MachineImage::fadersbg_png)));
    mPanelLayer.draw(g, this, getLocalBounds(), key, [this](juce::Graphics& panel) { paintPanel(panel); });
    // Drawn outside the layer because the shadows move with the fader values, which the key leaves
    // out. The faders are children and paint after this, so their caps lie on top.
    drawFaderCapShadows(g);
}

void PerformanceComponent::paintPanel(juce::Graphics& g)
{
    // Meant to run as the render callback of mPanelLayer: fillTiledLayerRows writes into that
    // layer's rows and needs it to be rendering.
    const auto l = landscape();
    for (const auto& label : faceLabels())
        ovra::ui::drawFaceLabel(g, label);

    const juce::Rectangle<int> panel(l.panelX, l.panelY, l.panelWidth, l.panelHeight);
    const auto& image = ovra::ui::MachineAssets::image(ovra::ui::MachineImage::fadersbg_png);
    // Where the scale has the renderer weigh the texture, the panel goes straight into the
    // layer's rows.
    if (ovra::ui::fillTiledLayerRows(mPanelLayer, panel, image, {l.panelX, l.panelY}))
        ++mPanelRowFills;
    else if (image.isValid())
    {
        // Tiled from the panel's corner, the same anchor as above, so that both ways give the same
        // picture.
        g.setTiledImageFill(image, l.panelX, l.panelY, 1.0f);
        g.fillRect(panel);
    }
    else
    {
        g.setColour(juce::Colour(0xff2a2a2a));
        g.fillRect(panel);
    }
    for (auto& fader : mFaders)
    {
        // The two strips, 4 and 3 px wide, form a slot around the middle of the 63 px fader: 28 to
        // 35, with its centre at 31.5. They are placed by the fader's x, which is why that is part
        // of the layer key.
        const int fx = fader->getX();
        g.setColour(juce::Colour(0xff232323));
        g.fillRect(fx + 28, l.panelY, 4, l.panelHeight);
        g.setColour(juce::Colour(0xff6a6a6a));
        g.fillRect(fx + 32, l.panelY, 3, l.panelHeight);
    }
}

void PerformanceComponent::drawFaderCapShadows(juce::Graphics& g)
{
    // What prepare and draw both need for one cap. Keeping it together gives the two calls the
    // same size, margin and key; the fader index picks the cached layer in mCapShadows.
    struct CapShadow
    {
        std::size_t fader;
        juce::Rectangle<int> r;
        int margin;
        std::uint64_t key;
        std::function<void(juce::Graphics&)> render;
    };
    std::vector<CapShadow> shadows;
    shadows.reserve(numFaders);
    for (int j = 0; j < numFaders; ++j)
    {
        const auto& fader = *mFaders[static_cast<std::size_t>(j)];
        if (!fader.isVisible())
            continue;
        // A range without extent would divide by zero, so its cap is taken to be at the bottom.
        const double span = fader.getMaximum() - fader.getMinimum();
        const float p =
            span > 0.0 ? static_cast<float>((fader.getValue() - fader.getMinimum()) / span) : 0.0f;
        // The cap travels over the fader's height less its own: p = 0 puts it at the bottom, p = 1
        // at the top, as y grows downwards.
        const juce::Rectangle<float> cap(
            (float)fader.getX() + (float)fader.getWidth() * 0.5f - FaderComponent::capWidth / 2.0f,
            (float)fader.getY() + (1.0f - p) * ((float)fader.getHeight() - FaderComponent::capHeight),
            FaderComponent::capWidth, FaderComponent::capHeight);
        const auto r = cap.getSmallestIntegerContainer();
        if (!g.clipRegionIntersects(r.expanded(28)))
            continue;

        const auto direction = ovra::ui::shadowDirection(*this, cap.getCentre());
        const juce::Point<int> offset(juce::roundToInt(direction.x * 12.0f),
                                      juce::roundToInt(direction.y * 12.0f));
        // The picture needs room for the offset and the blur on every side: an offset of (12, -5)
        // gives 12 + 16 = 28.
        const int margin = juce::jmax(std::abs(offset.x), std::abs(offset.y)) + 16;
        // Packs width, height and the two offsets into separate bits, from 0, 16, 32 and 40
        // upwards. The offsets are shifted by 128 to stay positive, so (12, -5) is stored as 140
        // and 123. The place of r is left out, so a cap that moves with the same size and offset
        // keeps its key.
        const auto key = static_cast<std::uint64_t>(r.getWidth() & 0xffff) |
                         static_cast<std::uint64_t>(r.getHeight() & 0xffff) << 16 |
                         static_cast<std::uint64_t>(juce::jlimit(0, 255, offset.x + 128)) << 32 |
                         static_cast<std::uint64_t>(juce::jlimit(0, 255, offset.y + 128)) << 40;
        const auto capInR = cap.translated(-(float)r.getX(), -(float)r.getY());
        // The lambda holds copies of the cap and the offset because it is called after this pass
        // of the loop, when the originals are gone. The cap is relative to r, which makes the
        // picture independent of its place on the panel.
        shadows.push_back({static_cast<std::size_t>(j), r, margin, key,
                           [capInR, offset](juce::Graphics& shadow)
                           {
                               juce::Path path;
                               path.addRoundedRectangle(capInR, 8.0f);
                               ovra::ui::drawSharedDropShadow(shadow, juce::Colour(0x90000100), 14, offset, path);
                           }});
    }
    // The caps' shadows and the caps themselves that a resize made stale are rendered side by
    // side, then the shadows are copied in order (the caps as the faders paint).
    std::vector<ovra::ui::PendingLayerRender> pending;
    for (const auto& s : shadows)
        mCapShadows[s.fader].prepare(g, *this, s.r.getPosition(), s.r.getWidth(), s.r.getHeight(), s.margin, s.key,
                                     s.render, pending);
    // The caps join the same batch here, although the faders draw them later in their own paint;
    // those outside the clip are left out.
    for (const auto& fader : mFaders)
        if (fader != nullptr && g.clipRegionIntersects(fader->getBounds()))
            fader->prepareCap(g, pending);
    // Has to finish before the loop below, which draws from the layers prepared here.
    ovra::ui::renderLayersTogether(pending);
    for (const auto& s : shadows)
        mCapShadows[s.fader].draw(g, *this, s.r.getPosition(), s.r.getWidth(), s.r.getHeight(), s.margin, s.key,
                                  s.render);
}
} // namespace ovra::ui
