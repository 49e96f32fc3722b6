/*
 * Shows the eight pads of the active bank, turns mouse and key presses into engine triggers, and
 * lights the pads from the engine's counters. A press resolves its position to an absolute pad and
 * remembers it, so the release reaches the same pad after a bank switch. Setters store each
 * collaborator and pass it on to the pads and the context menu, which lets them be called in any
 * order. The activity poll runs only while the grid is showing and has a source; it compares
 * counters with the last ones seen, which are seeded again on every rebind.
 */
#include "ui/pads/PadGridComponent.h"

#include "engine/IPadActivitySource.h"
#include "engine/IPadTrigger.h"
#include "model/IPadManager.h"
#include "model/PadNumbering.h"
#include "ui/kit/MachineAssets.h"
#include "ui/kit/PadPalette.h"
#include "ui/pads/PadContextMenu.h"
#include "ui/padservices/IPadContextActions.h"

#include <utility>
#include <vector>

namespace ovra::ui
{
namespace
{
bool isGridPosition(int position)
{
    // The cast turns a negative position into a huge number, so one comparison rejects both ends.
    return static_cast<unsigned>(position) <= 7u;
}
} // namespace

PadGridComponent::PadGridComponent(ovra::IPadManager& padManager, ovra::ISampleLoader* sampleLoader,
                                   ovra::IPadTrigger& padTrigger)
    : mPadManager(padManager)
    , mSampleLoader(sampleLoader)
    , mPadTrigger(padTrigger)
{
    setComponentID("padGrid");
    // The poll wakes only while the grid watches its activity source.
    mPollTick.setEnabled(false);
    // The pads must exist before the grid listens for bank switches, because those callbacks
    // rebind them.
    createPadComponents();
    mPadManager.addBankSwitchListener(this);
}

// The callbacks are cut off first: timer, wake, ancestors and bank listener. Only then do the pads
// go, and the menu after them, since the pads' closures look it up.
PadGridComponent::~PadGridComponent()
{
    stopTimer();
    mPollTick.attach(nullptr);
    unwatchAncestors();
    mPadManager.removeBankSwitchListener(this);
    for (auto& pad : mPads)
        pad.reset();
    mContextMenu.reset();
}

// Fills the eight positions from the active bank. The pads are owned by the grid, so their
// closures may hold it as a plain pointer.
void PadGridComponent::createPadComponents()
{
    const int bank = mPadManager.getActiveBank();
    for (int i = 0; i < 8; ++i)
    {
        auto pad = std::make_unique<PadComponent>(mPadManager.padParameters(bank, i), i, bank, mSampleLoader,
                                                  &mPadManager);
        pad->mSampleLoadUi = mSampleLoadUi;
        pad->mKeyHint.key = i;
        pad->onPress = [this](int position, float velocity) { onPadPressed(position, velocity); };
        pad->onRelease = [this](int position) { onPadReleased(position); };
        pad->onLabelsChanged = [this] { refreshPadLabels(); };
        // The unique pointer is moved into mPads below, but the component keeps its address. The
        // closure lives inside that same component, so the pointer cannot outlast it.
        auto* raw = pad.get();
        pad->onContextMenuRequest = [this, raw](int absolutePad)
        {
            // The menu is looked up at the moment of the request, so it can be attached, replaced
            // or dropped after the pads are made; without one the request does nothing.
            if (mContextMenu != nullptr)
                mContextMenu->open(absolutePad, raw);
        };
        // Handlers set before this point are copied here; those that arrive later come through
        // their setters.
        if (mHostedEffectDropHandler)
            pad->mHostedEffectDropHandler = mHostedEffectDropHandler;
        if (mHostedInstrumentDropHandler)
            pad->mHostedInstrumentDropHandler = mHostedInstrumentDropHandler;
        if (mLibrarySamplesDropHandler)
            pad->mLibrarySamplesDropHandler = mLibrarySamplesDropHandler;
        if (mPadTransferHandler)
            pad->mPadTransferHandler = mPadTransferHandler;
        if (mAssignController != nullptr)
            pad->setMidiAssignController(mAssignController);
        // The rule is also read at call time. Without a rule a long press is not suppressed.
        pad->mLongPressSuppressed = [this]
        { return mPressRule != nullptr && !mPressRule->longPressOpensMenu(); };
        addAndMakeVisible(*pad);
        mPads[static_cast<size_t>(i)] = std::move(pad);
    }
}

PadComponent* PadGridComponent::pad(int position) const
{
    // Null for a position outside 0..7, so callers can test the result alone.
    return isGridPosition(position) ? mPads[static_cast<size_t>(position)].get() : nullptr;
}

int PadGridComponent::heldPad(int position) const
{
    // Answers -1 for a position outside the grid, the same value that a release leaves in the
    // slot.
    return isGridPosition(position) ? mHeldPad[static_cast<size_t>(position)] : -1;
}

//==============================================================================
// Presses and releases.

void PadGridComponent::onPadPressed(int position, float velocity, ovra::PadPressSource source)
{
    // Position 3 in bank 2 is pad 3 + 2 * 8 = 19. The number is worked out once, at the press, and
    // reused from here on.
    const int padNumber = position + mPadManager.getActiveBank() * ovra::padsPerBank;
    // Without a rule every press plays.
    const auto meaning =
        mPressRule != nullptr ? mPressRule->press(source, padNumber, velocity) : ovra::PadPressMeaning::play;
    // Any other meaning says that the rule has taken the press: nothing sounds and the selection
    // stays. The pad is noted apart from the held ones, so that the release goes to the rule and
    // not to the engine.
    if (meaning != ovra::PadPressMeaning::play && meaning != ovra::PadPressMeaning::repeat)
    {
        if (isGridPosition(position))
            mTakenPad[static_cast<size_t>(position)] = padNumber;
        return;
    }
    // Recorded for plays and repeats alike; a position outside the grid has no slot and is not
    // remembered.
    if (isGridPosition(position))
        mHeldPad[static_cast<size_t>(position)] = padNumber;
    if (meaning == ovra::PadPressMeaning::repeat)
    {
        // The repeat sounds the pad; the press only selects it.
        mPadManager.setSelectedPad(padNumber);
        return;
    }
    mPadTrigger.triggerPad(padNumber, velocity);
    mPadManager.setSelectedPad(padNumber);
    // The pad's light follows the engine: the poll wakes for it.
    mPollTick.wake();
}

void PadGridComponent::onPadReleased(int position, ovra::PadPressSource source)
{
    // There is no stored press for such a position, so the pad follows from the bank active at the
    // release.
    if (!isGridPosition(position))
    {
        mPadTrigger.releasePad(position + mPadManager.getActiveBank() * ovra::padsPerBank);
        return;
    }
    const auto index = static_cast<size_t>(position);
    // Reading and clearing in one step makes a second release of the same position find -1 and do
    // nothing.
    const int takenPad = std::exchange(mTakenPad[index], -1);
    if (takenPad >= 0 && mPressRule != nullptr)
        mPressRule->release(source, takenPad);
    // Only a pad this grid pressed is released: a mouse-up after a context click or a taken
    // press must not cut a gate pad that the sequencer or MIDI plays.
    const int padNumber = std::exchange(mHeldPad[index], -1);
    if (padNumber < 0)
        return;
    // The number is the one stored at the press: position 2 pressed in bank 0 and released in bank
    // 1 releases pad 2, not pad 10.
    if (mPressRule != nullptr)
        mPressRule->release(source, padNumber);
    mPadTrigger.releasePad(padNumber);
}

void PadGridComponent::pressPadFromKey(int position, float velocity)
{
    if (!isGridPosition(position))
        return;
    // A key brings no mouse event to the pad, so its pressed look is set by hand afterwards, even
    // when the rule has taken the press.
    onPadPressed(position, velocity, ovra::PadPressSource::key);
    if (auto* p = pad(position))
        p->setPressed(true);
}

void PadGridComponent::releasePadFromKey(int position)
{
    if (!isGridPosition(position))
        return;
    // Mirrors pressPadFromKey: the press is ended first, then the pressed look is cleared.
    onPadReleased(position, ovra::PadPressSource::key);
    if (auto* p = pad(position))
        p->setPressed(false);
}

// A label change on one pad refreshes all eight, because each pad's onLabelsChanged leads here.
void PadGridComponent::refreshPadLabels()
{
    for (auto& p : mPads)
    {
        if (p == nullptr)
            continue;
        p->refreshLabel();
        p->repaint();
    }
}

//==============================================================================
// Collaborators.

void PadGridComponent::attachContextActions(ovra::ui::IPadContextActions* actions)
{
    // Kept besides the menu because the poll reads the mute states from it.
    mContextActions = actions;
    if (actions == nullptr)
    {
        // Destroying the menu object also dismisses a popup that is still open.
        mContextMenu.reset();
        return;
    }
    // A new menu starts without collaborators, so those already known are copied over. One added
    // later needs a line here as well as in its setter, or the result would depend on the order of
    // calls.
    mContextMenu = std::make_unique<ovra::ui::PadContextMenu>(mPadManager, *actions);
    mContextMenu->mAnalysis = mAnalysis;
    mContextMenu->mEditHistory = mEditHistory;
    mContextMenu->mGroupResetContext = mGroupResetContext;
    mContextMenu->mSp1200Mode = mSp1200Mode;
    mContextMenu->mAssignController = mAssignController;
    mContextMenu->mPadReceivesMidiNotes = mPadReceivesMidiNotes;
}

// Stored as well as passed on, because createPadComponents reads the stored pointer.
void PadGridComponent::setSampleLoadUi(ovra::ui::ISampleLoadUI* ui)
{
    mSampleLoadUi = ui;
    for (auto& p : mPads)
        if (p != nullptr)
            p->mSampleLoadUi = ui;
}

void PadGridComponent::setActivitySource(ovra::IPadActivitySource* activity)
{
    mActivity = activity;
    // Counters of another source are unrelated to the stored ones, and the difference would look
    // like fresh triggers. syncPlayStates cannot be relied on for this, as it returns early when
    // the grid was already watching.
    seedActivity();
    syncPlayStates();
}

void PadGridComponent::setHostedEffectDropHandler(std::function<bool(int, juce::String)> handler)
{
    mHostedEffectDropHandler = std::move(handler);
    // Each pad receives its own copy of the function, so replacing the handler means visiting all
    // of them.
    for (auto& p : mPads)
        if (p != nullptr)
            p->mHostedEffectDropHandler = mHostedEffectDropHandler;
}

void PadGridComponent::setHostedInstrumentDropHandler(std::function<bool(int, juce::String)> handler)
{
    mHostedInstrumentDropHandler = std::move(handler);
    for (auto& p : mPads)
        if (p != nullptr)
            p->mHostedInstrumentDropHandler = mHostedInstrumentDropHandler;
}

void PadGridComponent::setLibrarySamplesDropHandler(std::function<bool(int, std::vector<int64_t>)> handler)
{
    mLibrarySamplesDropHandler = std::move(handler);
    for (auto& p : mPads)
        if (p != nullptr)
            p->mLibrarySamplesDropHandler = mLibrarySamplesDropHandler;
}

void PadGridComponent::setPadTransferHandler(std::function<void(int, int)> handler)
{
    mPadTransferHandler = std::move(handler);
    for (auto& p : mPads)
        if (p != nullptr)
            p->mPadTransferHandler = mPadTransferHandler;
}

void PadGridComponent::setGroupResetContext(ovra::GroupResetContext context)
{
    mGroupResetContext = std::move(context);
    if (mContextMenu != nullptr)
        mContextMenu->mGroupResetContext = mGroupResetContext;
}

void PadGridComponent::setSp1200ModeQuery(std::function<int()> query)
{
    // An empty query is allowed: the menu then offers 32 channels.
    mSp1200Mode = std::move(query);
    if (mContextMenu != nullptr)
        mContextMenu->mSp1200Mode = mSp1200Mode;
}

void PadGridComponent::setPadReceivesMidiNotes(std::function<bool(int)> predicate)
{
    mPadReceivesMidiNotes = std::move(predicate);
    if (mContextMenu != nullptr)
        mContextMenu->mPadReceivesMidiNotes = mPadReceivesMidiNotes;
}

void PadGridComponent::setMidiAssignController(ovra::MidiAssignController* controller)
{
    mAssignController = controller;
    if (mContextMenu != nullptr)
        mContextMenu->mAssignController = controller;
    // Pads and menu both use the controller, so a change, including one to null, has to reach
    // both.
    for (auto& p : mPads)
        if (p != nullptr)
            p->setMidiAssignController(controller);
}

void PadGridComponent::setEditHistory(ovra::EditHistory* history)
{
    mEditHistory = history;
    if (mContextMenu != nullptr)
        mContextMenu->mEditHistory = history;
}

void PadGridComponent::setAnalysisController(ovra::PadAnalysisController* analysis)
{
    mAnalysis = analysis;
    if (mContextMenu != nullptr)
        mContextMenu->mAnalysis = analysis;
}

//==============================================================================
// Banks.

void PadGridComponent::rebindPads(int bank)
{
    // The components stay and only their parameters are exchanged. Held presses are left alone, so
    // a pad held across the switch can still be released.
    for (int i = 0; i < 8; ++i)
        if (auto* p = pad(i))
            p->setPadParameters(mPadManager.padParameters(bank, i), bank);
    // The stored counts belong to the previous bank's pads and would otherwise read as new starts.
    seedActivity();
}

void PadGridComponent::bankChanged(int bank)
{
    rebindPads(bank);
}

void PadGridComponent::banksWillRebuild()
{
    // The pads let go of the old parameters before the rebuild; banksRebuilt binds them to the new
    // ones.
    for (auto& p : mPads)
        if (p != nullptr)
            p->detachPadParameters();
}

void PadGridComponent::banksRebuilt(int bank)
{
    rebindPads(bank);
}

//==============================================================================
// The activity poll.

void PadGridComponent::seedActivity()
{
    // Takes the present counts as the baseline, so that only triggers from now on are seen as
    // changes.
    if (mActivity == nullptr)
        return;
    const int bank = mPadManager.getActiveBank();
    for (int i = 0; i < 8; ++i)
    {
        const auto index = static_cast<size_t>(i);
        const int padNumber = bank * ovra::padsPerBank + i;
        mLastStartCount[index] = mActivity->triggerCount(padNumber);
        mLastFollowCount[index] = mActivity->liveTriggerCount(padNumber);
        // -1 stands for no start seen, which keeps the minimum light time from applying.
        mLastStartMs[index] = -1;
        // The light goes out even if the pad is sounding; the next poll lights it again from the
        // held count.
        if (mLit[index])
        {
            mLit[index] = false;
            if (auto* p = pad(i))
                p->setActiveLit(false);
        }
    }
}

void PadGridComponent::setActivityWake(ovra::ActivityWake* wake, std::function<bool()> keepAwake)
{
    mKeepAwake = std::move(keepAwake);
    mPollTick.attach(wake);
}

void PadGridComponent::syncPlayStates()
{
    if (mActivity == nullptr)
    {
        // Forgetting that the grid was watching lets a source that arrives later be noticed as a
        // change.
        mWatching = false;
        mPollTick.setEnabled(false);
        stopTimer();
        return;
    }
    // isShowing depends on every ancestor, not just on the grid's own flag.
    const bool showing = isShowing();
    // Several callbacks can report one change, so repeats end here and do not seed or wake again.
    if (showing == mWatching)
        return;
    mWatching = showing;
    mPollTick.setEnabled(showing);
    if (showing)
    {
        // Counts may have moved on while the grid was hidden; those starts must not light pads
        // now.
        seedActivity();
        // Awake for a while from the first sight (it may show what already plays).
        mPollTick.wake();
    }
    else
    {
        stopTimer();
    }
}

void PadGridComponent::timerCallback()
{
    const bool live = pollPlayStates(juce::Time::getMillisecondCounter());
    // The tick is told whether there is still a reason to poll: something changed, a pad is lit,
    // or the optional keepAwake asks for it.
    mPollTick.tickEnded(live || (mKeepAwake && mKeepAwake()));
}

bool PadGridComponent::pollPlayStates(juce::uint32 nowMs)
{
    bool live = false;
    const int bank = mPadManager.getActiveBank();
    // Mute states need only the pad actions, so they are polled even without an activity source.
    if (mContextActions != nullptr)
    {
        for (int i = 0; i < 8; ++i)
        {
            auto* p = pad(i);
            if (p == nullptr)
                continue;
            const bool muted = mContextActions->isPadMuted(bank * ovra::padsPerBank + i);
            // Repaints only on a difference; repainting on each poll would be wasted work.
            if (muted != p->mMuted)
            {
                p->mMuted = muted;
                p->repaint();
                live = true;
            }
        }
    }
    if (mActivity == nullptr)
        return live;
    for (int i = 0; i < 8; ++i)
    {
        auto* p = pad(i);
        if (p == nullptr)
            continue;
        const auto index = static_cast<size_t>(i);
        const int padNumber = bank * ovra::padsPerBank + i;
        const int32_t starts = mActivity->triggerCount(padNumber);
        // Tested for inequality and not for growth, so a counter that restarts or wraps is noticed
        // too.
        if (starts != mLastStartCount[index])
        {
            mLastStartCount[index] = starts;
            mLastStartMs[index] = nowMs;
            live = true;
        }
        // Live triggers are counted apart from starts because they also move the selection and are
        // reported to the press rule.
        const int32_t follows = mActivity->liveTriggerCount(padNumber);
        if (follows != mLastFollowCount[index])
        {
            live = true;
            mLastFollowCount[index] = follows;
            // Skipped when the pad is already selected, so repeated hits do not select it again.
            if (mPadManager.getSelectedPad() != padNumber)
                mPadManager.setSelectedPad(padNumber);
            if (mPressRule != nullptr)
                mPressRule->follow(padNumber);
        }
        const int32_t sounding = mActivity->heldCount(padNumber);
        // Keeps a pad lit for a minimum time, since a sound that starts and ends between two polls
        // would not show in the held count. The unsigned subtraction survives the wrap of the
        // millisecond counter: a start at 4294967290 and a poll at 5 give 11.
        const bool recent =
            mLastStartMs[index] >= 0 && nowMs - static_cast<juce::uint32>(mLastStartMs[index]) < minimumLitMs;
        const bool on = recent || sounding > 0;
        if (on != mLit[index])
        {
            mLit[index] = on;
            p->setActiveLit(on);
        }
        // A lit pad keeps the poll alive, because a later poll has to switch the light off.
        live = live || on;
    }
    return live;
}

//==============================================================================
// Visibility.

void PadGridComponent::visibilityChanged()
{
    syncPlayStates();
}

void PadGridComponent::parentHierarchyChanged()
{
    // The chain of parents has changed, so it is watched anew before the visibility is judged.
    watchAncestors();
    syncPlayStates();
}

void PadGridComponent::componentVisibilityChanged(juce::Component&)
{
    syncPlayStates();
}

void PadGridComponent::unwatchAncestors()
{
    // Null entries are skipped; the others must drop the grid, or they would call it after it is
    // gone.
    for (auto& ancestor : mWatchedAncestors)
        if (ancestor != nullptr)
            ancestor->removeComponentListener(this);
    mWatchedAncestors.clear();
}

void PadGridComponent::watchAncestors()
{
    // The old registrations go first, so that former ancestors stop reporting. The whole chain is
    // watched because hiding any parent hides the grid without a call to its own
    // visibilityChanged.
    unwatchAncestors();
    for (auto* ancestor = getParentComponent(); ancestor != nullptr;
         ancestor = ancestor->getParentComponent())
    {
        ancestor->addComponentListener(this);
        mWatchedAncestors.emplace_back(ancestor);
    }
}

//==============================================================================
// Layout and painting.

PadGridComponent::Cells PadGridComponent::eightColumnCells() const
{
    Cells cells;
    const int side = static_cast<int>(mPadSize);
    const int top = static_cast<int>(mTopMargin);
    // 32 pixels of the width stay unused, and the division drops the rest: a grid 837 wide leaves
    // 805, so each column gets 100 and 5 more pixels stay free at the right.
    const int width = juce::jmax(0, getWidth() - 32);
    const int column = width / 8;
    cells.top = top;
    // No taller than one pad, and 0 when the top margin exceeds the height.
    cells.usableHeight = juce::jmin(juce::jmax(0, getHeight() - top), side);
    int x = 0;
    int remaining = width;
    for (size_t n = 0; n < 8; ++n)
    {
        const int cellWidth = juce::jmin(column, remaining);
        cells.x[n] = x;
        cells.width[n] = cellWidth;
        x += cellWidth;
        remaining -= cellWidth;
    }
    return cells;
}

void PadGridComponent::resized()
{
    const int side = static_cast<int>(mPadSize);
    if (mColumns == 4)
    {
        const int y0 = juce::jmin(getHeight(), static_cast<int>(mTopMargin));
        const int column = getWidth() / 4;
        // Centres a pad in its column: at width 400 and side 80 a column is 100 and x0 is 10, so
        // pad 5 lands at x 110 in the second row.
        const int x0 = (column - side) / 2;
        for (int i = 0; i < 8; ++i)
            if (auto* p = pad(i))
                p->setBounds(x0 + (i % 4) * column, i < 4 ? y0 : y0 + side + static_cast<int>(mRowGap), side,
                             side);
        return;
    }
    const auto cells = eightColumnCells();
    for (int i = 0; i < 8; ++i)
    {
        const auto index = static_cast<size_t>(i);
        // Centred in its cell. A side larger than the cell makes the offset negative, so the pad
        // sticks out evenly on both sides.
        if (auto* p = pad(i))
            p->setBounds(cells.x[index] + (cells.width[index] - side) / 2,
                         cells.top + (cells.usableHeight - side) / 2, side, side);
    }
}

void PadGridComponent::paint(juce::Graphics& g)
{
    // The pads' shadows that a resize made stale are rendered side by side before the pads
    // paint, which then only copy them.
    std::vector<ovra::ui::PendingLayerRender> pending;
    for (const auto& p : mPads)
        if (p != nullptr)
            p->prepareShadow(g, pending);
    ovra::ui::renderLayersTogether(pending);
    // A height of zero or less switches the numbers off, but only after the shadows are prepared,
    // which the pads need either way.
    if (mLabelFontHeight <= 0.0f)
        return;
    g.setColour(ovra::ui::padPalette::gridNumbers);
    g.setFont(ovra::ui::MachineAssets::regularFont(mLabelFontHeight));
    // The same cells place the pads in the eight-column layout, which keeps each number centred
    // under its pad.
    const auto cells = eightColumnCells();
    const int below = cells.top + cells.usableHeight + static_cast<int>(mLabelGap);
    for (size_t n = 0; n < 8; ++n)
    {
        // The height is held at 0 when no room is left below the pads.
        const juce::Rectangle<int> area(cells.x[n], below, cells.width[n],
                                        juce::jmax(0, getHeight() - below));
        g.drawText(juce::String(static_cast<int>(n) + 1), area, juce::Justification::centredTop, false);
    }
}
} // namespace ovra::ui
