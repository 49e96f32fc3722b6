/*
 * Turns presses, long presses, drags and drops on a pad into calls of the functions installed on
 * it. In assign mode the assign state is offered a press first, and a press it takes is not
 * played. A long press counts while mLongPressArmed is set; a release, a move past the slop or the
 * start of a drag clears it. Drops of samples and plug-ins are handed on after a short delay,
 * while a pad dropped on another is handed on at once.
 */
#include "ui/pads/PadComponent.h"

#include "engine/ISampleLoader.h"
#include "library/AudioFileTypes.h"
#include "model/IPadManager.h"
#include "model/PadNumbering.h"
#include "platform/FolderLinks.h"
#include "ui/kit/DragDescriptor.h"
#include "ui/kit/KeyHintText.h"
#include "ui/kit/ShortcutHints.h"
#include "ui/pads/PadDropAuthoring.h"

namespace ovra::ui
{
namespace
{
// Rounded to whole pixels for the thresholds: a move of 5.6 pixels counts as 6 and reaches
// dragStartPixels.
int roundedDistanceFromPress(const juce::MouseEvent& e)
{
    return juce::roundToInt(e.position.getDistanceFrom(e.mouseDownPosition));
}

namespace dd = ovra::ui::DragDescriptor;
} // namespace

//==============================================================================
// Presses, releases and the long press.

bool PadComponent::contextClickInAssignMode()
{
    // A long press in assign mode makes the same takeClick(true) call, so a finger can do what a
    // secondary click does.
    mAssign.takeClick(true);
    repaint();
    return true;
}

// Returns true when the assign state took the press; mouseDown then stops before sinking or
// playing the pad.
bool PadComponent::pressInAssignMode(bool touch)
{
    if (mPadManager != nullptr)
        mPadManager->setSelectedPad(absolutePad());
    if (touch)
    {
        mLongPressArmed = true;
        mLongPressTimer->startTimer(longPressMs);
    }
    if (mAssign.takePrimaryClick())
    {
        // No onPress was sent for this press, so mouseUp uses the flag to skip onRelease as well.
        mAssignPicked = true;
        repaint();
        return true;
    }
    // The press goes on as a normal one, and mouseDown arms the timer again if long presses are
    // not suppressed.
    mLongPressArmed = false;
    mLongPressTimer->stopTimer();
    return false;
}

void PadComponent::mouseDown(const juce::MouseEvent& e)
{
    const bool touch = isTouchInput(e);
    if (ovra::ui::FaceAssignState::isSecondaryClick(e))
    {
        if (isAssignMode())
        {
            contextClickInAssignMode();
            return;
        }
        mLongPressArmed = false;
        mLongPressTimer->stopTimer();
        // The pad is selected before the menu is requested, so the handler finds it as the
        // selected pad.
        if (mPadManager != nullptr)
            mPadManager->setSelectedPad(absolutePad());
        if (onContextMenuRequest)
            onContextMenuRequest(absolutePad());
        return;
    }
    if (isAssignMode() && pressInAssignMode(touch))
        return;

    mDragStarted = false;
    // Both flags last for one press: a drag that was started or refused is not tried again until
    // the pad is pressed anew.
    mDragSuppressed = false;
    setPressed(true);
    if (touch && !(mLongPressSuppressed && mLongPressSuppressed()))
    {
        mLongPressArmed = true;
        mLongPressTimer->startTimer(longPressMs);
    }
    // Pointer and touch presses carry a fixed full velocity.
    if (onPress)
        onPress(mPosition, 1.0f);
}

void PadComponent::mouseUp(const juce::MouseEvent&)
{
    mLongPressArmed = false;
    mLongPressTimer->stopTimer();
    if (mAssignPicked)
    {
        mAssignPicked = false;
        return;
    }
    mDragStarted = false;
    setPressed(false);
    if (onRelease)
        onRelease(mPosition);
}

void PadComponent::longPressFired()
{
    // The flag decides whether the timer's firing still counts, in case the press ended or turned
    // into a drag.
    if (!mLongPressArmed)
        return;
    mLongPressArmed = false;
    if (isAssignMode())
    {
        mAssignPicked = false;
        mAssign.takeClick(true);
        repaint();
        return;
    }
    // Suppression is asked for again because it may have changed in the 500 ms since the press.
    if (mPressed && !(mLongPressSuppressed && mLongPressSuppressed()))
    {
        mLongPressTimer->stopTimer();
        if (mPadManager != nullptr)
            mPadManager->setSelectedPad(absolutePad());
        if (onContextMenuRequest)
            onContextMenuRequest(absolutePad());
    }
}

//==============================================================================
// Dragging the pad.

void PadComponent::mouseDrag(const juce::MouseEvent& e)
{
    const int distance = roundedDistanceFromPress(e);
    // The slop is wider than the drag threshold, so a finger that moves 8 pixels can start a drag,
    // but if the drag is refused its long press still runs.
    if (mLongPressArmed && distance > longPressSlopPixels)
    {
        mLongPressArmed = false;
        mLongPressTimer->stopTimer();
    }
    if (mDragStarted || mDragSuppressed || distance < dragStartPixels)
        return;
    // A finger must rest before it drags, so a quick swipe is not taken for one. Reaching 6 pixels
    // after 100 ms refuses dragging for the rest of the press; after 300 ms it starts the drag. An
    // unknown press time counts as too early.
    if (isTouchInput(e))
    {
        const auto pressTime = e.mouseDownTime.toMilliseconds();
        if (pressTime <= 0 || (e.eventTime.toMilliseconds() - pressTime) < touchDragHoldMs)
        {
            mDragSuppressed = true;
            return;
        }
    }
    // With no container above the pad neither flag is set, and the next move looks again.
    auto* container = juce::DragAndDropContainer::findParentDragContainerFor(this);
    if (container == nullptr)
        return;
    mDragStarted = true;
    mLongPressArmed = false;
    mLongPressTimer->stopTimer();
    // The description carries the absolute pad number as text, which the pad under the drop parses
    // in itemDropped.
    container->startDragging(dd::makeMachinePad(absolutePad()), this, juce::ScaledImage(makeDragImage(), 1.0),
                             false, nullptr, nullptr);
}

//==============================================================================
// The key hint.

void PadComponent::mouseEnter(const juce::MouseEvent& e)
{
    if (!ovra::ui::shortcutHintsEnabled.load() || !mKeyHint.key.has_value() || isTouchInput(e))
        return;
    // The text is made on entering, so a key changed while the pointer rests here shows at the
    // next entry. A key without text shows no hint.
    mKeyHint.text = ovra::ui::keyHintText(*mKeyHint.key);
    mKeyHint.visible = mKeyHint.text.isNotEmpty();
    if (mKeyHint.visible)
        repaint();
}

void PadComponent::mouseExit(const juce::MouseEvent&)
{
    if (!mKeyHint.visible)
        return;
    mKeyHint.visible = false;
    repaint();
}

//==============================================================================
// Files dropped from the desktop.

void PadComponent::setDragHover(bool hover)
{
    if (hover == mDragHover)
        return;
    mDragHover = hover;
    repaint();
}

bool PadComponent::isInterestedInFileDrag(const juce::StringArray& files)
{
    if (mSampleLoader == nullptr)
        return false;
    // One supported file is enough to accept the drag; filesDropped skips the others. Of three
    // files with one supported, that one is loaded.
    for (const auto& path : files)
        if (ovra::library::isSupportedSampleFile(path))
            return true;
    return false;
}

void PadComponent::fileDragEnter(const juce::StringArray& files, int, int)
{
    if (isInterestedInFileDrag(files))
        setDragHover(true);
}

void PadComponent::fileDragExit(const juce::StringArray&)
{
    setDragHover(false);
}

void PadComponent::filesDropped(const juce::StringArray& files, int, int)
{
    setDragHover(false);
    if (mSampleLoader == nullptr || mPadManager == nullptr)
        return;
    std::vector<juce::URL> sounds;
    for (const auto& path : files)
    {
        if (!ovra::library::isSupportedSampleFile(path))
            continue;
        // A dropped path is bytes the framework did not check: a file in a folder of any name is
        // taken through its folder link (platform/FolderLinks.h).
        sounds.push_back(path.contains("://") ? juce::URL(path) : juce::URL(platform::usablePathOfText(path).file));
    }
    if (sounds.empty())
        return;
    ovra::ui::machine::authorDropOntoPads(absolutePad(), sounds, *mSampleLoader, *mPadManager, mSampleLoadUi,
                                          {});
}

//==============================================================================
// Items dragged inside the program.

bool PadComponent::isInterestedInDragSource(const SourceDetails& details)
{
    // The prefixes accepted here are those itemDropped handles; a new kind of item needs both.
    const auto text = details.description.toString();
    if (text.startsWith(dd::hostedEffectPluginPrefix) || text.startsWith(dd::librarySamplePrefix) ||
        text.startsWith(dd::hostedInstrumentPrefix))
        return true;
    if (text.startsWith(dd::machinePadPrefix))
    {
        // A pad refuses itself, so a drag let go where it began transfers nothing.
        const int pad = dd::parseMachinePad(text);
        return ovra::isValidPadNumber(pad) && pad != absolutePad();
    }
    return false;
}

void PadComponent::itemDragEnter(const SourceDetails& details)
{
    if (isInterestedInDragSource(details))
        setDragHover(true);
}

void PadComponent::itemDragExit(const SourceDetails&)
{
    setDragHover(false);
}

// Hands a drop on after dropDelayMs, outside the drop callback. A second drop of the same kind
// within that time replaces the timer and with it the first drop; other kinds have slots of their
// own.
void PadComponent::deferDrop(std::unique_ptr<LongPressTimer>& slot, std::function<bool()> deliver)
{
    const juce::Component::SafePointer<PadComponent> self(this);
    // The number is fixed now because the bank may change before the timer fires. A drop on pad 3
    // stays with pad 3 even if this component shows pad 11 by then.
    const int pad = absolutePad();
    slot = std::make_unique<LongPressTimer>(
        [self, pad, deliver = std::move(deliver)]
        {
            // The handler may destroy the pad, and this timer with it: work on copies.
            const auto target = self;
            const int droppedOn = pad;
            const auto handOn = deliver;
            if (target == nullptr || handOn())
                return;
            // A refused drop flashes the pad if it still exists and still shows the number dropped
            // on.
            if (target != nullptr && target->absolutePad() == droppedOn)
                target->flashReject(rejectFlashMs);
        });
    slot->startTimer(dropDelayMs);
}

void PadComponent::itemDropped(const SourceDetails& details)
{
    setDragHover(false);
    const auto text = details.description.toString();
    const int pad = absolutePad();
    if (text.startsWith(dd::machinePadPrefix))
    {
        const int from = dd::parseMachinePad(text);
        if (ovra::isValidPadNumber(from) && from != pad && mPadTransferHandler)
            mPadTransferHandler(from, pad);
        return;
    }
    if (text.startsWith(dd::librarySamplePrefix))
    {
        // The handler is copied into the closure, so the one installed at the drop is the one
        // called. A missing handler or an empty list counts as refused and ends in the reject
        // flash.
        deferDrop(mSampleDropTimer,
                  [handler = mLibrarySamplesDropHandler, pad, ids = dd::parseLibrarySamples(text)]
                  { return handler && !ids.empty() && handler(pad, ids); });
        return;
    }
    if (text.startsWith(dd::hostedInstrumentPrefix))
    {
        deferDrop(mInstrumentDropTimer,
                  [handler = mHostedInstrumentDropHandler, pad, id = dd::parseHostedInstrument(text)]
                  { return handler && handler(pad, id); });
        return;
    }
    if (text.startsWith(dd::hostedEffectPluginPrefix))
    {
        deferDrop(mEffectDropTimer,
                  [handler = mHostedEffectDropHandler, pad, id = dd::parseHostedEffectPlugin(text)]
                  { return handler && handler(pad, id); });
    }
}
} // namespace ovra::ui
