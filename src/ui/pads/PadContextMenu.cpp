/*
 * Builds the popup menu of one pad from the pad's present state, shows it beside a component, and
 * turns the chosen id into a parameter write, an undoable channel change or a request to the pad
 * actions. Control runs from open to build, which calls buildSubmenus for the modes and channels,
 * and returns later through handleResult with the pad number fixed at opening. The item ids tie
 * both halves together: handleResult recovers a mode or channel by subtracting the first id of its
 * group. The two looks are shared by the menus of every pad, so build sets their per-pad state
 * afresh each time.
 */
#include "ui/pads/PadContextMenu.h"

#include "model/BankMultiMode.h"
#include "model/EditHistory.h"
#include "model/IPadManager.h"
#include "model/Identifiers.h"
#include "model/PadNumbering.h"
#include "model/PadParameters.h"
#include "padedit/PadAnalysisController.h"
#include "ui/kit/MachineAssets.h"
#include "ui/pads/KeyBpmInfoItem.h"
#include "ui/pads/PadControlAddress.h"
#include "ui/padservices/IPadContextActions.h"

namespace ovra::ui
{
namespace
{
using PadIcon = MachineAssets::PadIcon;

// Null is a normal result here: the row is then added without an icon, both before the assets are
// loaded and when the one image is invalid.
std::unique_ptr<juce::Drawable> menuIcon(PadIcon icon)
{
    if (!MachineAssets::isLoaded())
        return nullptr;
    const auto& image = MachineAssets::padIcon(icon);
    if (!image.isValid())
        return nullptr;
    auto drawable = std::make_unique<juce::DrawableImage>();
    drawable->setImage(image);
    return drawable;
}

// The default colour is fully transparent, which JUCE reads as no colour of its own, so the row
// keeps the look's normal text colour.
void addVerb(juce::PopupMenu& menu, int id, const juce::String& text, bool enabled, PadIcon icon,
             juce::Colour colour = juce::Colour(0x00000000))
{
    juce::PopupMenu::Item item(text);
    item.itemID = id;
    item.isEnabled = enabled;
    item.image = menuIcon(icon);
    item.colour = colour;
    menu.addItem(std::move(item));
}

// Choices are enabled whatever the pad holds; only the tick varies.
void addChoice(juce::PopupMenu& menu, int id, const juce::String& text, bool ticked)
{
    menu.addItem(id, text, true, ticked);
}

void addColouredSubmenu(juce::PopupMenu& menu, const juce::String& text, juce::PopupMenu submenu,
                        juce::Colour colour)
{
    juce::PopupMenu::Item item(text);
    // The id is negative so that it cannot collide with a choice. handleResult has no case for it,
    // so a result of -1 changes nothing.
    item.itemID = PadContextMenu::submenuRowId;
    item.subMenu = std::make_unique<juce::PopupMenu>(std::move(submenu));
    item.colour = colour;
    menu.addItem(std::move(item));
}

// The pad whose sample a pad plays: its bank's multi-mode source while the mode is on.
int samplePadOf(const IPadManager& pads, int pad, bool& multiMode)
{
    // Without a multi-mode object, or with its mode at 0, the pad answers for itself. Otherwise
    // the source is a position within the bank and needs the bank's offset: pad 13 lies in bank 1,
    // so source position 2 gives 1 * 8 + 2 = pad 10.
    const auto* multi = pads.bankMultiMode(bankOfPad(pad));
    multiMode = multi != nullptr && multi->getActiveMode() != 0;
    return multiMode ? bankOfPad(pad) * padsPerBank + multi->getSourcePad() : pad;
}
} // namespace

PadContextMenu::PadContextMenu(IPadManager& padManager, IPadContextActions& actions)
    : mPadManager(padManager)
    , mActions(actions)
{
}

PadContextMenu::~PadContextMenu()
{
    // A menu still open must not draw with looks that are gone: dismiss it, and keep the looks
    // until its window, which is deleted later on the message thread, has let go of them.
    juce::PopupMenu::dismissAllActiveMenus();
    // The closures hold the shared looks and not this object, which is gone when they run. The
    // second post is made only once the first one runs, so it queues behind work that was posted
    // in between, and the last reference goes with it.
    juce::MessageManager::callAsync([looks = mLooks]() mutable
                                    { juce::MessageManager::callAsync([keep = std::move(looks)] {}); });
}

int PadContextMenu::channelCount() const
{
    // An unset query counts as mode off. The mode is asked on each call, so the count can change
    // between building a menu and handling its result.
    return mSp1200Mode && mSp1200Mode() != 0 ? 8 : 32;
}

juce::PopupMenu PadContextMenu::build(int pad)
{
    juce::PopupMenu menu;
    menu.setLookAndFeel(&mLooks->menu);
    // The look is set before this exit, so even the empty menu carries it.
    if (!isValidPadNumber(pad))
        return menu;
    bool multiMode = false;
    // From here two pads matter: the sample is looked up on samplePad, while the instrument, the
    // modes and the verbs belong to the pad itself.
    const int samplePad = samplePadOf(mPadManager, pad, multiMode);
    const bool hasSample = mPadManager.padParameters(samplePad).sampleIdSnapshot().isNotEmpty();
    const auto& parameters = mPadManager.padParameters(pad);
    const bool hasInstrument = parameters.getTree().getChildWithName(ids::padInstrument).isValid();

    const bool readOut = hasSample && mAnalysis != nullptr;
    // The look is shared between pads, so the height must be written in both cases; otherwise a
    // pad without a read-out would inherit the 32 of the pad opened before it.
    mLooks->menu.mHeaderHeight = readOut ? 32 : 0;
    if (readOut)
    {
        // The row only informs: its id has no case in handleResult.
        menu.addCustomItem(infoRowId, std::make_unique<KeyBpmInfoItem>(mPadManager, mAnalysis, pad), nullptr,
                           {});
        // Building the menu is what asks for the analysis, so it is requested anew each time the
        // read-out is shown.
        mAnalysis->requestAnalysis(pad);
    }
    // The menu is moved in, extended and moved back, so the result has to be assigned for the rows
    // added so far to survive.
    menu = buildSubmenus(pad, std::move(menu));
    menu.addSeparator();

    addVerb(menu, muteId, mActions.isPadMuted(pad) ? "Un-mute" : "Mute", true, PadIcon::Mute);
    addVerb(menu, soloId, mActions.isPadSoloed(pad) ? "Un-solo" : "Solo", true, PadIcon::Solo);
    menu.addSeparator();
    // Verbs that rework the sound need a sample, no instrument and no multi mode, because in multi
    // mode hasSample speaks for the bank's source pad, which may be another one.
    const bool plainSound = hasSample && !multiMode && !hasInstrument;
    addVerb(menu, loadSoundId, "Load Sound...", !multiMode && !hasInstrument, PadIcon::Load);
    addVerb(menu, renameId, "Rename Pad...", hasSample, PadIcon::Rename);
    addVerb(menu, assignMidiId, "Assign MIDI...", true, PadIcon::EditWaveform);
    addVerb(menu, midiNoteId, "MIDI Note...", true, PadIcon::EditWaveform);
    if (showsMidiVelocity(pad, hasSample))
    {
        juce::PopupMenu velocity;
        velocity.setLookAndFeel(&mLooks->submenu);
        // Both ticks derive from one flag, so exactly one of the two choices is ticked.
        const bool fromNotes = parameters.mirror().getBool(PadMirrorField::padMidiVelocityIn);
        addChoice(velocity, velocityEnabledId, "Enabled", fromNotes);
        addChoice(velocity, velocityFullId, "Full-Level", !fromNotes);
        // Built by hand because the row carries an icon, which addColouredSubmenu does not set.
        juce::PopupMenu::Item row("MIDI Velocity");
        row.itemID = submenuRowId;
        row.subMenu = std::make_unique<juce::PopupMenu>(std::move(velocity));
        row.image = menuIcon(PadIcon::EditWaveform);
        menu.addItem(std::move(row));
    }
    addVerb(menu, resampleId, "Resample Pad...", plainSound, PadIcon::Resample);
    addVerb(menu, normalizeId, "Normalize Sound", plainSound, PadIcon::Normalize);
    addVerb(menu, reverseId, "Reverse Sound", plainSound, PadIcon::Reverse);
    // Unlike the three verbs above, this one stays enabled in multi mode.
    addVerb(menu, editWaveformId, "Edit Waveform...", hasSample && !hasInstrument, PadIcon::EditWaveform);
    menu.addSeparator();
    // Loading and opening an instrument are offered only on a pad without a sample. The clear verb
    // below stays outside the block, so an instrument can still be removed when a sample is
    // present too.
    if (!hasSample)
    {
        addVerb(menu, loadInstrumentId, "Load Instrument...", !multiMode && !hasInstrument, PadIcon::Load);
        // Readiness is asked only when there is an instrument.
        const bool ready = hasInstrument && mActions.isInstrumentReady(pad);
        juce::String openText = "Open Instrument...";
        // A status replaces the dots while the instrument is not ready: "loading" would give "Open
        // Instrument (loading)". The row is disabled in that state, so the text is purely
        // information.
        if (hasInstrument && !ready)
            if (const auto status = mActions.instrumentStatusText(pad); status.isNotEmpty())
                openText = "Open Instrument (" + status + ")";
        addVerb(menu, openInstrumentId, openText, ready, PadIcon::EditWaveform);
    }
    addVerb(menu, clearInstrumentId, "Clear Instrument", hasInstrument, PadIcon::Delete);
    menu.addSeparator();
    addVerb(menu, deleteSoundId, "Delete Sound", hasSample && !multiMode, PadIcon::Delete,
            juce::Colour(0xffd64550));
    return menu;
}

// Appends the mode and channel submenus to the menu handed in. Ticks come from the pad's mirror at
// build time and do not change while the menu is open.
juce::PopupMenu PadContextMenu::buildSubmenus(int pad, juce::PopupMenu menu)
{
    const auto& mirror = mPadManager.padParameters(pad).mirror();
    const auto submenu = [this]
    {
        juce::PopupMenu m;
        m.setLookAndFeel(&mLooks->submenu);
        return m;
    };

    auto audio = submenu();
    // The ids of a group must stay consecutive and in the order of the stored values, since
    // handleResult subtracts the first one: Mono L is id 3, and 3 - 1 gives mode 2. A stored value
    // outside 0..3 leaves the group without a tick.
    const int audioMode = mirror.getInt(PadMirrorField::audioMode);
    addChoice(audio, stereoId, "Stereo", audioMode == 0);
    addChoice(audio, monoSumId, "Mono Sum", audioMode == 1);
    addChoice(audio, monoLeftId, "Mono L", audioMode == 2);
    addChoice(audio, monoRightId, "Mono R", audioMode == 3);
    addColouredSubmenu(menu, "Audio Mode", std::move(audio), juce::Colour(0x80ff9f43));

    auto trigger = submenu();
    const int triggerMode = mirror.getInt(PadMirrorField::triggerMode);
    addChoice(trigger, oneShotId, "One-Shot", triggerMode == 0);
    addChoice(trigger, gateId, "Gate", triggerMode == 1);
    addColouredSubmenu(menu, "Trigger Mode", std::move(trigger), juce::Colour(0xff0e705d));

    auto pitch = submenu();
    const int pitchMode = mirror.getInt(PadMirrorField::pitchMode);
    addChoice(pitch, sp1200PitchId, "SP 1200", pitchMode == 0);
    addChoice(pitch, cleanPitchId, "Clean", pitchMode == 1);
    addColouredSubmenu(menu, "Pitch", std::move(pitch), juce::Colour(0xff3d5a99));

    auto channels = submenu();
    const int count = channelCount();
    const int assigned = mirror.getInt(PadMirrorField::channelAssignment);
    // Only the tick is clamped, not the stored channel: with 8 channels, a pad on channel 20 shows
    // 8, and an unset 0 or a negative value shows 1.
    const int shown = assigned <= 0 ? 1 : juce::jmin(assigned, count);
    // Channel n gets id 100 + n - 1, so 32 channels take 100 to 131, clear of the fixed ids.
    for (int n = 1; n <= count; ++n)
        addChoice(channels, firstChannelId + n - 1, juce::String(n), n == shown);
    addColouredSubmenu(menu, "Channel", std::move(channels), juce::Colour(0xff8e44ad));
    return menu;
}

// A sample is required first; after that either source of MIDI is enough, notes that reach the pad
// or a binding made to it. An unset predicate or controller counts as no.
bool PadContextMenu::showsMidiVelocity(int pad, bool hasSample) const
{
    if (!hasSample)
        return false;
    if (mPadReceivesMidiNotes && mPadReceivesMidiNotes(pad))
        return true;
    return mAssignController != nullptr && padHasMidiBinding(*mAssignController, pad);
}

void PadContextMenu::open(int pad, juce::Component* target)
{
    auto menu = build(pad);
    auto options = juce::PopupMenu::Options();
    // Without a target the default options stand, and JUCE places the menu at the mouse.
    if (target != nullptr)
    {
        options = options.withTargetComponent(target);
        // Centring needs the menu's width before its window exists, so the rows are measured here
        // the way the menu will measure them. Only top-level rows count, and the heights are
        // discarded.
        int largest = 0;
        for (juce::PopupMenu::MenuItemIterator items(menu); items.next();)
        {
            const auto& item = items.getItem();
            int width = 0;
            int height = 0;
            if (item.customComponent != nullptr)
                item.customComponent->getIdealSize(width, height);
            else
                mLooks->menu.getIdealPopupMenuItemSize(item.text, item.isSeparator, 0, width, height);
            largest = juce::jmax(largest, width);
        }
        // The look measures in unscaled units while the target area is in screen units. With a
        // widest row of 180, a border of 2 and a scale of 1.5 the width is 1.5 * (180 + 4) = 276.
        const float scale = juce::Component::getApproximateScaleFactorForComponent(target);
        const int menuWidth =
            juce::roundToInt(scale * (float)(largest + 2 * mLooks->menu.getPopupMenuBorderSize()));
        const auto screen = target->getScreenPosition();
        // JUCE lines the menu's left edge up with the area, so a one-pixel strip is placed where a
        // centred menu begins: a target at x 400, 100 wide, with a menu of 200 gives 400 + 50 -
        // 100 = 350. It must follow withTargetComponent, which sets the area to the whole target.
        options = options.withTargetScreenArea(
            {screen.x + target->getWidth() / 2 - menuWidth / 2, screen.y, 1, target->getHeight()});
    }
    // The callback can come after this object is gone, hence the weak reference. The pad is
    // captured by value, so a bank switch while the menu is open does not redirect the choice.
    menu.showMenuAsync(options,
                       [self = juce::WeakReference<PadContextMenu>(this), pad](int result)
                       {
                           if (auto* menuObject = self.get())
                               menuObject->handleResult(pad, result);
                       });
}

void PadContextMenu::handleResult(int pad, int result)
{
    if (!isValidPadNumber(pad))
        return;
    const int count = channelCount();
    // The range uses the count as it is now. If the menu was built with 32 channels and the mode
    // has since gone on, channel 20 (id 119) lies beyond 107 and falls through to the default
    // case.
    if (result >= firstChannelId && result < firstChannelId + count)
    {
        // The mode flag is derived from the same count that clamps the channel, so the two cannot
        // disagree within one call.
        assignPadChannel(mPadManager, mEditHistory, mGroupResetContext, pad, result - firstChannelId + 1,
                         count == 8, count);
        return;
    }
    auto& parameters = mPadManager.padParameters(pad);
    switch (result)
    {
        case stereoId:
        case monoSumId:
        case monoLeftId:
        case monoRightId:
            parameters.setAudioMode(result - stereoId);
            break;
        case oneShotId:
        case gateId:
            parameters.setTriggerMode(result - oneShotId);
            break;
        case sp1200PitchId:
        case cleanPitchId:
            parameters.setPitchMode(result - sp1200PitchId);
            break;
        case velocityEnabledId:
            parameters.setMidiVelocityIn(true);
            break;
        case velocityFullId:
            // Full-Level is stored as the absence of the property, so it is removed and not set to
            // false. The null undo manager keeps the removal out of any undo step.
            if (parameters.getTree().isValid())
                parameters.getTree().removeProperty(ids::padMidiVelocityIn, nullptr);
            break;
        case muteId:
            mActions.requestMutePad(pad);
            break;
        case soloId:
            mActions.requestSoloPad(pad);
            break;
        case loadSoundId:
            mActions.requestLoadSound(pad);
            break;
        case deleteSoundId:
            mActions.requestDeleteSound(pad);
            break;
        case normalizeId:
            mActions.requestNormalizeSound(pad);
            break;
        case reverseId:
            mActions.requestReverseSound(pad);
            break;
        case resampleId:
            mActions.requestResamplePad(pad);
            break;
        case editWaveformId:
            mActions.requestEditWaveform(pad);
            break;
        case renameId:
            mActions.requestRenamePad(pad);
            break;
        case assignMidiId:
            mActions.requestAssignMidi(pad);
            break;
        case midiNoteId:
            mActions.requestMidiNote(pad);
            break;
        case loadInstrumentId:
            mActions.requestLoadInstrument(pad);
            break;
        case openInstrumentId:
            mActions.requestOpenInstrument(pad);
            break;
        case clearInstrumentId:
            mActions.requestClearInstrument(pad);
            break;
        // Reached by 0, which JUCE reports when the menu is dismissed, and by the ids of rows that
        // are no choice.
        default:
            break;
    }
}

// Static and given all it needs, so a channel can be assigned without a menu object.
void PadContextMenu::assignPadChannel(IPadManager& padManager, EditHistory* history,
                                      const GroupResetContext& context, int pad, int channel, bool sp1200,
                                      int channelCount)
{
    if (!isValidPadNumber(pad))
        return;
    // Zero and negative channels become 1, and channels above the count become the last one: 40 of
    // 32 gives 32.
    const int wanted = channel > 0 ? juce::jmin(channel, channelCount) : 1;
    const auto& mirror = padManager.padParameters(pad).mirror();
    ChannelParamCommand::Change change;
    change.oldChannel = mirror.getInt(PadMirrorField::channelAssignment);
    change.oldGroup = mirror.getInt(PadMirrorField::mixGroup);
    // A pad on channel 3 and group 3 that moves to 7 ends with group 7; with group 5 it keeps 5.
    change.newChannel = wanted;
    // The group follows the channel while the two are equal.
    change.newGroup = change.oldGroup == change.oldChannel ? wanted : change.oldGroup;
    // Leaving here keeps empty steps out of the history. The comparison uses the raw stored
    // channel, so choosing 1 on a pad that stores 0 still counts as a change, although the menu
    // showed 1 already.
    if (change.newChannel == change.oldChannel && change.newGroup == change.oldGroup)
        return;
    auto command = std::make_unique<ChannelParamCommand>(&padManager, PadParamTarget::forPad(pad), change,
                                                         context, sp1200);
    // Without a history the change is still made, but the command is destroyed on return and
    // cannot be undone.
    if (history == nullptr)
    {
        command->perform();
        return;
    }
    // release gives up ownership here, so from this call on the command belongs to the history.
    history->perform(command.release(), pad, "Channel Assign");
}
} // namespace ovra::ui
