// The deck's gestures, keys, drops and load menu.
#include "ui/turntable/TurntableComponent.h"

#include "platform/FolderLinks.h"

#include "controls/assign/MidiAssignController.h"
#include "library/AudioFileTypes.h"
#include "ui/help/HelpModeSearch.h"
#include "ui/kit/FaceAssignState.h"
#include "ui/kit/NativeKeyboardHelper.h"
#include "ui/kit/X11KeyState.h"
#include "ui/turntable/PointerKey.h"

#include <algorithm>
#include <cmath>

namespace ovra::ui::turntable
{
namespace
{
namespace design = turntable::deckDesign;

// The machine's key indexes of the number-row keys 1 to 8.
constexpr int firstCueKeyIndex = 30;

// Which of the number-row keys 1 to 8 are physically down now, asked of the X server at once.
std::array<bool, 8> physicalCueKeys()
{
    // Slot i stands for cue i in both arrays: the key code goes in at codes[i] and the answer
    // comes back as bit i of the mask. With keys 1 and 3 held, the mask is 0b101 and keys[0] and
    // keys[2] are true.
    std::array<int, 8> codes{};
    for (int i = 0; i < 8; ++i)
        codes[static_cast<size_t>(i)] = x11KeyCodeForKeyIndex(firstCueKeyIndex + i);
    const unsigned int down = x11::keyCodesDown(codes.data(), 8);
    std::array<bool, 8> keys{};
    for (int i = 0; i < 8; ++i)
        keys[static_cast<size_t>(i)] = (down & (1u << i)) != 0;
    return keys;
}

bool anyDown(const std::array<bool, 8>& keys)
{
    return std::any_of(keys.begin(), keys.end(), [](bool down) { return down; });
}
} // namespace

double TurntableComponent::now() const
{
    return clock ? clock() : juce::Time::getMillisecondCounterHiRes();
}

//==============================================================================
bool TurntableComponent::inPlatter(juce::Point<int> q) const
{
    // An empty area has a radius of 0, and a point exactly on its centre would still pass the
    // distance test below.
    if (mPlatterArea.isEmpty())
        return false;
    const auto centre = mPlatterArea.toFloat().getCentre();
    // The hit area is the circle inside the platter's box, not the box: with a width of 300, a
    // point 150 from the centre is in and a corner is out.
    return q.toFloat().getDistanceFrom(centre) <= static_cast<float>(mPlatterArea.getWidth()) * 0.5f;
}

// A radius of 0, the value before a layout sets one, matches nothing, not even the centre point
// itself.
bool TurntableComponent::inQuartz(juce::Point<int> q) const
{
    return mQuartzRadius > 0 &&
           q.toFloat().getDistanceFrom(mQuartzCentre.toFloat()) <= static_cast<float>(mQuartzRadius);
}

double TurntableComponent::platterAngleAt(juce::Point<float> deckPoint) const
{
    // The centre as the integer area gives it: its position plus half its size.
    const float cx = static_cast<float>(mPlatterArea.getX() + mPlatterArea.getWidth() / 2);
    const float cy = static_cast<float>(mPlatterArea.getY() + mPlatterArea.getHeight() / 2);
    // Radians in the range -pi to pi. Since y grows downwards, the angle grows clockwise on
    // screen: 0 to the right of the centre, pi/2 straight below it.
    return std::atan2(static_cast<double>(deckPoint.y - cy), static_cast<double>(deckPoint.x - cx));
}

void TurntableComponent::followFader(juce::Point<int> q)
{
    if (mViewModel == nullptr)
        return;
    const float range = mViewModel->pitchRange();
    const float s = mLayout.scale;
    const float x1 = mLayout.imageOrigin.x + design::faderLeft * s;
    const float x2 = mLayout.imageOrigin.x + design::faderRight * s;
    // Maps the fader's left end to -range and its right end to +range. With a range of 8, a
    // pointer a quarter of the way along gives 0.25 * 2 * 8 - 8 = -4. The floor of 1 keeps a
    // collapsed fader from dividing by zero.
    const float pitch = (static_cast<float>(q.x) - x1) / std::max(x2 - x1, 1.0f) * 2.0f * range - range;
    // A drag goes on following the pointer past the ends of the fader, so the result has to be
    // limited here.
    mViewModel->setPitch(std::clamp(pitch, -range, range));
}

bool TurntableComponent::dropGrab(int source)
{
    const auto found = mGrabs.find(source);
    if (found == mGrabs.end())
        return false;
    // Both kinds are read before the erase, which invalidates the iterator.
    const bool platter = found->second == grabPlatter;
    const bool fader = found->second == grabFader;
    mGrabs.erase(found);
    if (fader && mViewModel != nullptr)
        mViewModel->endPitchGesture();
    if (!platter || mPlatterSource != source)
        return false;
    mPlatterSource = -1;
    return true;
}

// Ends the grab and, if it held the platter, the model's scratch as well; a fader grab needs
// nothing more, as dropGrab has already ended its pitch gesture.
void TurntableComponent::releaseGrab(int source)
{
    if (dropGrab(source) && mViewModel != nullptr)
        mViewModel->scratch(false, 0.0f);
}

void TurntableComponent::grab(int source, int kind, juce::Point<int> q, juce::Point<float> exact)
{
    // A pointer holds one grab at most. Ending a leftover one first keeps each beginPitchGesture
    // paired with an endPitchGesture before the map entry is overwritten.
    releaseGrab(source);
    if (kind == grabFader)
    {
        mGrabs[source] = grabFader;
        mViewModel->beginPitchGesture();
        // The fader jumps to the pointer on the press itself, without waiting for a drag.
        followFader(q);
        return;
    }
    // The first pointer to hold the platter keeps it; a second one gets no map entry, so its drags
    // and its release do nothing.
    if (mPlatterSource >= 0)
        return;
    mJogActive = false;
    mPlatterSource = source;
    mGrabs[source] = grabPlatter;
    // Taken from the unrounded position, as mouseDrag measures its first step against this angle
    // and a rounded start would add a small false turn.
    mGrabAngle = platterAngleAt(exact);
    mScratchTurns = 0.0;
    mLastScratchTurns = 0.0;
    mLastHandTick = now();
    mViewModel->scratch(true, 0.0f);
    wake();
    repaint(platterRepaintArea());
}

//==============================================================================
void TurntableComponent::mouseDown(const juce::MouseEvent& event)
{
    const auto p = event.getPosition();
    // The assign hotspots see the press before the controls do; one they take must not also work
    // the control beneath it.
    if (mHotspots.takePress(p, FaceAssignState::isSecondaryClick(event)))
    {
        repaint();
        return;
    }
    if (mViewModel == nullptr || mLayout.scale <= 0.0f)
        return;
    wake();
    const auto q = toDeckPoint(p);
    const int source = turntable::pointerKey(event.source);
    if (mStartStopArea.contains(q))
    {
        toggleStartStop();
        return;
    }
    if (mSpeed45Area.contains(q))
        return mViewModel->setBaseRpm(45);
    if (mSpeed33Area.contains(q))
        return mViewModel->setBaseRpm(33);
    if (mSpeed78Area.contains(q))
        return mViewModel->setBaseRpm(78);
    if (inQuartz(q))
        return mViewModel->setPitch(0.0f);
    if (mPitchRangeArea.contains(q))
        return mViewModel->setPitchWide(!mViewModel->isPitchWide());
    if (mPitchFaderArea.contains(q))
        return grab(source, grabFader, q, q.toFloat());
    // Tested after the buttons and the fader, so where areas overlap the control wins over the
    // record.
    if (inPlatter(q))
    {
        // A selected pad without a sample has nothing to scratch, so the press offers to load one.
        // With no pad selected the platter is grabbed as usual.
        if (mViewModel->selectedPad() >= 0 && !boundPadHoldsSample())
            return showLoadMenu();
        grab(source, grabPlatter, q, toDeckSpace(event.position));
    }
}

void TurntableComponent::mouseDrag(const juce::MouseEvent& event)
{
    if (mViewModel == nullptr)
        return;
    const int source = turntable::pointerKey(event.source);
    const auto found = mGrabs.find(source);
    if (found == mGrabs.end())
        return;
    if (found->second == grabFader)
        return followFader(toDeckPoint(event.getPosition()));
    // This handler only adds up the hand's movement in mScratchTurns and sends nothing to the
    // model for the platter.
    const double a = platterAngleAt(toDeckSpace(event.position));
    double d = a - mGrabAngle;
    constexpr double pi = juce::MathConstants<double>::pi;
    // Takes the short way round where the angle jumps between pi and -pi. From 3.1 to -3.1 the raw
    // step is -6.2; adding 2 pi gives about 0.083, or 0.013 of a turn clockwise, instead of almost
    // a full turn back.
    while (d > pi)
        d -= 2.0 * pi;
    while (d < -pi)
        d += 2.0 * pi;
    mGrabAngle = a;
    mScratchTurns += d / (2.0 * pi);
}

void TurntableComponent::mouseUp(const juce::MouseEvent& event)
{
    // False for a fader grab, whose pitch gesture dropGrab has ended by then, so the block runs
    // for the platter's pointer alone.
    if (dropGrab(turntable::pointerKey(event.source)))
    {
        if (mViewModel != nullptr)
            mViewModel->services().setTouch(false, 0.0f);
        repaint(platterRepaintArea());
    }
}

void TurntableComponent::mouseDoubleClick(const juce::MouseEvent& event)
{
    if (mViewModel == nullptr || mHotspots.isAssignMode())
        return;
    // The presses of the double click have already moved the fader to the pointer; this later call
    // puts the pitch back to zero.
    if (mPitchFaderArea.contains(toDeckPoint(event.getPosition())))
        mViewModel->setPitch(0.0f);
}

void TurntableComponent::mouseMove(const juce::MouseEvent& event)
{
    const auto q = toDeckPoint(event.getPosition());
    const bool over = mLayout.scale > 0.0f &&
                      (mStartStopArea.contains(q) || mSpeed33Area.contains(q) || mSpeed45Area.contains(q) ||
                       mSpeed78Area.contains(q) || mPitchRangeArea.contains(q) || inQuartz(q) ||
                       mPitchFaderArea.contains(q) || inPlatter(q));
    setMouseCursor(over ? juce::MouseCursor::PointingHandCursor : juce::MouseCursor::NormalCursor);
}

//==============================================================================
bool TurntableComponent::keyPressed(const juce::KeyPress& key)
{
    const auto mods = key.getModifiers();
    // Escape leaves help mode first, and closes the deck only when there was no help mode to
    // leave.
    if (key.getKeyCode() == juce::KeyPress::escapeKey && mods == juce::ModifierKeys() && help::leaveHelpMode(this))
        return true;
    if (key.getKeyCode() == juce::KeyPress::escapeKey && !mods.isShiftDown() && !mods.isCtrlDown() &&
        !mods.isAltDown() && !mods.isCommandDown())
    {
        close();
        return true;
    }
    if (mods.isCommandDown())
        return false;
    if (mViewModel == nullptr)
        return false;

    const double t = now();
    const auto physical = physicalCueKeys();
    if (!anyDown(physical))
    {
        // A key that came from elsewhere (another layout, a test's key event): its character.
        const int i = static_cast<int>(key.getTextCharacter()) - '1';
        // The range test must come before the array lookup. A key already marked down is a repeat,
        // and recording it again would restart its press time.
        if (i < 0 || i > 7 || mCueKeyDown[static_cast<size_t>(i)])
            return false;
        mCuePresses[i] = {t, false};
        mCueKeyDown[static_cast<size_t>(i)] = true;
        wake();
        return true;
    }
    bool recorded = false;
    // Looks at all eight keys, since several can go down before one event arrives. With 1 held and
    // 3 newly pressed, only index 2 gets a new press and cue 1 keeps its start time.
    for (int i = 0; i < 8; ++i)
        if (physical[static_cast<size_t>(i)] && !mCueKeyDown[static_cast<size_t>(i)])
        {
            mCuePresses[i] = {t, false};
            recorded = true;
        }
    mCueKeyDown = physical;
    if (recorded)
        wake();
    return recorded;
}

// The direction of the change is ignored and the keys are read afresh. Returning false leaves the
// event for other handlers.
bool TurntableComponent::keyStateChanged(bool)
{
    cueKeyReleasedChecks();
    return false;
}

void TurntableComponent::cueKeyReleasedChecks()
{
    const auto physical = physicalCueKeys();
    for (int i = 0; i < 8; ++i)
    {
        // A key counts as up only when both sources say so; the second covers presses that
        // keyPressed took by their character.
        const bool down =
            physical[static_cast<size_t>(i)] || juce::KeyPress::isKeyCurrentlyDown(static_cast<int>('1') + i);
        if (down)
            continue;
        mCueKeyDown[static_cast<size_t>(i)] = false;
        const auto found = mCuePresses.find(i);
        if (found == mCuePresses.end())
            continue;
        // Copied out before the erase. A press not yet marked as fired triggers its cue now, on
        // release; one already fired is just forgotten.
        const bool fired = found->second.fired;
        mCuePresses.erase(found);
        if (!fired && mViewModel != nullptr)
            mViewModel->triggerCue(i);
    }
}

//==============================================================================
void TurntableComponent::showLoadMenu()
{
    juce::PopupMenu menu;
    menu.setLookAndFeel(&mPadMenuLook);
    menu.addItem(1, "Load Sound...");
    const auto area = localAreaToGlobal(deckToComponent(mPlatterArea));
    menu.showMenuAsync(juce::PopupMenu::Options().withTargetScreenArea(area),
                       [weak = juce::WeakReference<TurntableComponent>(this)](int result)
                       {
                           // The menu returns at once and answers later, when the deck may be
                           // gone, hence the weak reference. Dismissing the menu gives 0, which
                           // loads nothing.
                           auto* self = weak.get();
                           if (self != nullptr && result == 1 && self->onLoadSoundRequested)
                               self->onLoadSoundRequested();
                       });
}

bool TurntableComponent::isInterestedInFileDrag(const juce::StringArray& paths)
{
    if (mViewModel == nullptr || mViewModel->selectedPad() < 0)
        return false;
    if (mViewModel->padManager() != nullptr && boundPadHoldsSample())
        return false;
    // One supported file among several is enough to accept the drag.
    return std::any_of(paths.begin(), paths.end(),
                       [](const juce::String& path) { return library::isSupportedSampleFile(path); });
}

void TurntableComponent::filesDropped(const juce::StringArray& paths, int, int)
{
    if (!onFilesDropped)
        return;
    // Dropped paths are bytes the framework did not check: a file in a folder of any name is taken
    // through its folder link (platform/FolderLinks.h), one that cannot be reached is left out.
    juce::StringArray usable;
    // Text containing "://" is passed on unchanged, as it is not a file path to resolve. The
    // callback runs even if no path is left, so its receiver must accept an empty list.
    for (const auto& path : paths)
        if (path.contains("://"))
            usable.add(path);
        else if (const auto file = platform::usablePathOfText(path).file; file != juce::File())
            usable.add(file.getFullPathName());
    onFilesDropped(usable);
}
} // namespace ovra::ui::turntable
