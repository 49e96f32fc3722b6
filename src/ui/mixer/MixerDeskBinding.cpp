// How the desk points its strips at mixer channels, fills them from the model, feeds their
// meters and answers what they report: knob and fader gestures, buttons, the group chooser and
// the menus of the effects box and of the meter.
#include "ui/mixer/MixerDeskComponent.h"

#include "effects/EffectType.h"
#include "model/IPadManager.h"
#include "model/Identifiers.h"
#include "model/MixerGroups.h"
#include "model/PadNumbering.h"
#include "model/PadParameters.h"
#include "ui/kit/PadMenuLookAndFeel.h"

#include <algorithm>

namespace ovra::ui
{
namespace
{
using DeskTier = assignTargets::DeskTier;

// Menu ids start at 1 because a popup menu answers 0 when it is dismissed. Sum, Left and Right
// must stay consecutive and in this order: the meter channel is computed as the id minus
// meterMenuSum, giving 0, 1 and 2.
constexpr int meterMenuSum = 1;
constexpr int meterMenuLeft = 2;
constexpr int meterMenuRight = 3;
constexpr int meterMenuPost = 4;
constexpr int meterMenuPre = 5;
constexpr int meterMenuClearClip = 6;
constexpr int exportMenuMixdown = 1;
constexpr int exportMenuStems = 2;

DeskTier tierOf(const MixerStripRef& ref)
{
    if (ref.kind == MixerStripRef::Master)
        return DeskTier::master;
    return ref.kind == MixerStripRef::Group ? DeskTier::group : DeskTier::pad;
}

// The index is checked against the range of its kind. The master has no index to check, and a ref
// of an unknown kind is refused.
bool isValidRef(const MixerStripRef& ref)
{
    if (ref.kind == MixerStripRef::Master)
        return true;
    if (ref.kind == MixerStripRef::Group)
        return MixerGroups::isGroupNumber(ref.index);
    return ref.kind == MixerStripRef::Pad && isValidPadNumber(ref.index);
}

// The name a slot is listed under: the hosted plug-in's own name, else the effect's menu name.
juce::String slotName(const juce::ValueTree& slot, int type)
{
    if (type != hostedPluginEffectType)
        return effectMenuName(type);
    // A slot without the plug-in child yields an invalid tree and so an empty name, which falls
    // back to the fixed text.
    const auto name = slot.getChildWithName(ids::hostedPlugin).getProperty(ids::pluginName).toString();
    return name.isNotEmpty() ? name : juce::String("Hosted Plugin");
}

// An invalid tree, such as getChild returns for an index past the end, gives 0.
int slotType(const juce::ValueTree& slot)
{
    return slot.hasType(ids::effectSlot) ? effectTypeFromId(slot.getProperty(ids::effectType).toString()) : 0;
}

// Gives 0 for a slot that carries no id; the effects menu opens no plug-in editor for such a slot.
juce::int64 slotInstanceId(const juce::ValueTree& slot)
{
    return static_cast<juce::int64>(slot.getProperty(ids::effectInstanceId, 0));
}

// The pad's mixer group 1..32; 1 when its parameters cannot be read.
int groupOfPad(const IPadManager* pads, int pad)
{
    if (pads == nullptr || !isValidPadNumber(pad))
        return 1;
    const int group = pads->padParameters(pad).mirror().getInt(PadMirrorField::mixGroup);
    // A stored number outside the group range counts as group 1 too.
    return MixerGroups::isGroupNumber(group) ? group : 1;
}

juce::PopupMenu::Options menuAt(juce::Rectangle<int> screenArea)
{
    return juce::PopupMenu::Options().withTargetScreenArea(screenArea);
}

// A menu took the keyboard while it was open: the desk takes it back for its keys.
void takeKeysBack(juce::Component& desk)
{
    // JUCE expects a component to be showing when it grabs the focus, and the desk may have been
    // hidden while the menu was open.
    if (desk.isShowing())
        desk.grabKeyboardFocus();
}
} // namespace

// A chain is addressed by its kind and an index, so the index comes back through the reference.
// The master has a single chain at index 0.
EffectChainTarget MixerDeskComponent::chainTargetOf(const MixerStripRef& ref, int& index)
{
    if (ref.kind == MixerStripRef::Pad)
    {
        index = ref.index;
        return EffectChainTarget::Pad;
    }
    if (ref.kind == MixerStripRef::Group)
    {
        index = ref.index;
        return EffectChainTarget::Group;
    }
    index = 0;
    return EffectChainTarget::Master;
}

// Both callbacks hold copies of ref and preFader, so the clip that expires is cleared at the same
// point the meter reads. Because they are copies, this must run again when the strip moves to
// another channel or switches between pre-fader and post-fader.
void MixerDeskComponent::installMeterSource(MixerStripComponent& strip, const MixerStripRef& ref,
                                            bool preFader)
{
    auto& meter = strip.meter();
    meter.setReadingSource([this, ref, preFader] { return mServices->readMeter(ref, preFader); });
    meter.onClipExpired = [this, ref, preFader]
    {
        mServices->clearMeterClip(ref, preFader);
    };
}

void MixerDeskComponent::pointStrip(MixerStripComponent& strip, const MixerStripRef& ref)
{
    const auto tier = tierOf(ref);
    // Compared before setStrip, which gives the strip its new ref and tier.
    const bool changed = strip.ref() != ref || strip.tier() != tier;
    strip.setStrip(tier, ref);
    const auto key = stripKey(ref);

    // Meter choices are kept per channel in the desk's maps, not in the strip, so they follow the
    // channel when another strip shows it. A channel without an entry reads channel 0, the sum.
    const auto channel = mMeterChannels.find(key);
    const int wantedChannel = channel != mMeterChannels.end() ? channel->second : 0;
    if (strip.meter().channel() != wantedChannel)
        strip.meter().setChannel(wantedChannel);
    const auto pre = mMeterPreFader.find(key);
    const bool preFader = pre != mMeterPreFader.end() && pre->second;

    auto* target = &strip;
    // Tells whether the meter is worth polling: the desk must be on screen and the strip visible.
    // The master needs no more than that. Other strips must have a size and lie within the strip
    // area, with one pixel of tolerance on each side: in an area 800 wide a right edge at 801
    // still counts and one at 802 does not.
    strip.meter().isActive = [this, target]
    {
        if (!(mShownThisTick || showsOnScreen()) || !target->isVisible())
            return false;
        if (target == mMasterStrip.get())
            return true;
        const auto b = target->getBounds();
        return b.getWidth() > 0 && b.getHeight() > 0 && b.getX() >= -1 && b.getY() >= -1 &&
               b.getRight() <= mStripArea.getWidth() + 1 && b.getBottom() <= mStripArea.getHeight() + 1;
    };
    // An unchanged strip that has painted keeps its reading source and gets a fresh clip handler
    // alone. A pre-fader or post-fader switch does not depend on this branch, since
    // setMeterPreFader installs both anew.
    if (changed || !strip.meter().readingSource() || !strip.meter().hasPaintedSinceReset())
        installMeterSource(strip, ref, preFader);
    else
        strip.meter().onClipExpired = [this, ref, preFader]
        {
            mServices->clearMeterClip(ref, preFader);
        };
    updateStripFromModel(strip);
}

juce::uint32 MixerDeskComponent::groupColourOf(int group) const
{
    const auto* groups = mModel != nullptr ? mModel->sources().groups : nullptr;
    // A colour stored for the group wins over the default one. It is read as 64 bits and then
    // narrowed, because an opaque ARGB value such as 0xFF336699 exceeds a signed 32-bit integer.
    if (groups != nullptr && groups->hasColour(group))
        return static_cast<juce::uint32>(
            static_cast<juce::int64>(groups->findGroup(group).getProperty(ids::groupColour)));
    return mixerGroupColour(group);
}

// Lists the names in chain order and skips empty slots; a chain with no effects gives an empty
// text.
juce::String MixerDeskComponent::effectsSummary(const MixerStripRef& ref) const
{
    int index = 0;
    const auto target = chainTargetOf(ref, index);
    juce::StringArray names;
    for (const auto& slot : mServices->chainTree(target, index))
        if (const int type = slotType(slot); type != ovra::noEffectType)
            names.add(slotName(slot, type));
    return names.joinIntoString(" > ");
}

// Builds a complete display state from the model and the services, so fields not set here go back
// to their defaults. refreshLiveValues is the lighter path for values that change on their own.
void MixerDeskComponent::updateStripFromModel(MixerStripComponent& strip)
{
    if (mModel == nullptr)
        return;
    const auto& ref = strip.ref();
    const auto& sources = mModel->sources();
    MixerStripComponent::DisplayState state;
    state.values = mModel->stripValues(ref);
    // Includes the null check on the pad source, so the code below may use sources.pads whenever
    // this is true.
    const bool pad = ref.kind == MixerStripRef::Pad && isValidPadNumber(ref.index) && sources.pads != nullptr;
    state.padVolume =
        pad ? sources.pads->padParameters(ref.index).mirror().getFloat(PadMirrorField::volume) : 1.0f;
    state.faderGain = state.values[StripField::fader];
    state.muted = mModel->isStripMuted(ref);
    state.soloed = mModel->isStripSoloed(ref);
    // A strip is silenced by its own mute, or by a solo on some pad while it is not soloed itself.
    // With pad 3 soloed, an unmuted and unsoloed pad 5 is silenced; the master is exempt.
    state.silenced =
        ref.kind != MixerStripRef::Master && (state.muted || (mStripList.anyPadSoloed && !state.soloed));
    if (ref.kind == MixerStripRef::Group && MixerGroups::isGroupNumber(ref.index))
        state.groupColour = groupColourOf(ref.index);
    else if (pad && sources.groups != nullptr)
    {
        const int group = groupOfPad(sources.pads, ref.index);
        // A pad takes its group's colour when at least two pads share the group. A pad alone in
        // its group keeps the default of the display state.
        if (sources.groups->padsOfGroup(group).size() >= 2)
            state.groupColour = groupColourOf(group);
    }
    state.running = mServices->isPlaying();
    state.shortLabel = mModel->stripShortLabel(ref);
    state.displayName = mModel->stripDisplayName(ref);
    state.fxSummary = effectsSummary(ref);
    if (ref.kind == MixerStripRef::Pad)
        state.groupLabel = mModel->groupMenuLabel(groupOfPad(sources.pads, ref.index));
    strip.setDisplayState(state);
}

void MixerDeskComponent::refreshLiveValues(MixerStripComponent& strip)
{
    // The strip's names, group, mute and effects follow the model through mixerChanged; what
    // moves without telling is its values (the master's, set by a controller or the host) and
    // the transport's run lamp.
    if (mModel == nullptr)
        return;
    // Starts from what the strip already shows, so names, colours and the effects summary are
    // carried over without being looked up again.
    auto state = strip.displayState();
    state.values = mModel->stripValues(strip.ref());
    state.faderGain = state.values[StripField::fader];
    state.running = mServices->isPlaying();
    strip.setDisplayState(state);
}

// Connects a strip's callbacks to the services and the desk's menus. The callbacks are not tied to
// a channel, so a strip can be pointed at another one without being wired again.
void MixerDeskComponent::wireStrip(MixerStripComponent& strip)
{
    // The desk's timer polls the meter.
    strip.meter().setPolledByOwner();
    auto* s = &strip;
    // The ref is looked up when an event arrives, not when the strip is wired. The raw pointer is
    // sound because the callbacks that use it are stored in that same strip.
    const auto refOf = [s] { return s->ref(); };
    strip.onKnobDragStart = [this, refOf](StripField field, float value)
    {
        const auto ref = refOf();
        // The control just grabbed is recorded as the desk's key focus; the fader does the same
        // below with StripField::fader.
        mKeyFocus = {true, ref, field};
        if (isValidRef(ref))
            mServices->beginStripEdit(ref, field, value);
    };
    strip.onKnobValueChange = [this, refOf](StripField field, float value)
    {
        const auto ref = refOf();
        if (isValidRef(ref))
            mServices->setStripValue(ref, field, value);
    };
    // Shared by the end of knob and fader drags. The edit is closed at once, but the refresh is
    // posted, so it runs after the strip's own drag handler has returned and not in the middle of
    // it. The desk may be deleted before the message arrives, hence the weak pointer.
    const auto endAndRefresh = [this](const MixerStripRef& ref, StripField field, float value)
    {
        if (isValidRef(ref))
            mServices->endStripEdit(ref, field, value);
        juce::MessageManager::callAsync(
            [safe = juce::Component::SafePointer<MixerDeskComponent>(this)]
            {
                if (safe != nullptr)
                    safe->refreshStrips();
            });
    };
    strip.onKnobDragEnd = [refOf, endAndRefresh](StripField field, float value)
    { endAndRefresh(refOf(), field, value); };
    strip.onFaderDragStart = [this, refOf](float gain)
    {
        const auto ref = refOf();
        mKeyFocus = {true, ref, StripField::fader};
        if (isValidRef(ref))
            mServices->beginStripEdit(ref, StripField::fader, gain);
    };
    strip.onFaderValueChange = [this, refOf](float gain)
    {
        const auto ref = refOf();
        if (isValidRef(ref))
            mServices->setStripValue(ref, StripField::fader, gain);
    };
    strip.onFaderDragEnd = [refOf, endAndRefresh](float gain)
    { endAndRefresh(refOf(), StripField::fader, gain); };
    // A cancelled gesture brings no final value, so the services are told to finish without a
    // strip or field.
    strip.onGestureCancelled = [this]
    {
        mServices->finishStripEdits();
    };
    strip.onRunStopClicked = [this]
    {
        // The timer is woken before the transport changes, and the master strip is then refreshed
        // at once so its running state does not wait for a tick.
        wakeTimer();
        mServices->togglePlay();
        updateStripFromModel(*mMasterStrip);
    };
    strip.onGroupStep = [this, refOf](int delta)
    {
        const auto ref = refOf();
        if (ref.kind != MixerStripRef::Pad || !isListed(ref) || !mServices->offersGroupStep())
            return;
        // Changing the group can reorder the list, so the step runs with this strip as the scroll
        // anchor.
        withAnchor(ref, [this, ref, delta] { mServices->stepPadGroup(ref.index, delta); });
    };
    strip.onGroupClicked = [this, refOf](juce::Rectangle<int> area) { openGroupMenu(refOf(), area); };
    // Name, mute and solo share one guard: the master is excluded and the channel must still be
    // listed. The service is passed as a member function pointer and called on the current
    // services object.
    const auto listedChannel = [this, refOf](void (MixerDeskServices::*service)(const MixerStripRef&))
    {
        const auto ref = refOf();
        if (ref.kind != MixerStripRef::Master && isListed(ref))
            (mServices.get()->*service)(ref);
    };
    strip.onNameClicked = [listedChannel] { listedChannel(&MixerDeskServices::renameStrip); };
    strip.onMuteClicked = [listedChannel] { listedChannel(&MixerDeskServices::toggleMute); };
    strip.onSoloClicked = [listedChannel] { listedChannel(&MixerDeskServices::toggleSolo); };
    strip.onFxClicked = [this, refOf](juce::Rectangle<int> area) { openEffectsMenu(refOf(), area); };
    strip.onMeterClicked = [this, refOf](juce::Rectangle<int> area) { openMeterMenu(refOf(), area); };
    // False asks for the strip's own mouse events, not those of its child components.
    strip.addMouseListener(this, false);
    strip.setMidiAssignController(mAssignController);
}

// Sets the anchor for the duration of the change, so a rebuild triggered inside it can keep the
// strip at the same place on screen. Channel 9 with the scroll at 6 is remembered as offset 3. The
// change must do its work before it returns, because the earlier anchor is then put back. A
// channel that is not listed gets the change without an anchor.
void MixerDeskComponent::withAnchor(const MixerStripRef& ref, const std::function<void()>& change)
{
    const auto previous = mPendingAnchor;
    const int index = channelIndexOf(ref);
    if (index >= 0)
        mPendingAnchor = {ref, true, index - mScrollIndex};
    change();
    if (index >= 0)
        mPendingAnchor = previous;
}

void MixerDeskComponent::setMeterPreFader(const MixerStripRef& ref, bool preFader)
{
    // Stored even when no strip shows the channel; pointStrip picks the choice up when one does.
    mMeterPreFader[stripKey(ref)] = preFader;
    if (auto* strip = stripShowing(ref))
        installMeterSource(*strip, ref, preFader);
}

bool MixerDeskComponent::isMeterPreFader(const MixerStripRef& ref) const
{
    // Uses find so that asking about a channel adds no entry; one without an entry is post-fader.
    const auto found = mMeterPreFader.find(stripKey(ref));
    return found != mMeterPreFader.end() && found->second;
}

int MixerDeskComponent::meterChannel(const MixerStripRef& ref) const
{
    const auto found = mMeterChannels.find(stripKey(ref));
    return found != mMeterChannels.end() ? found->second : 0;
}

//==============================================================================
// Menus. Each answer comes later: it holds a weak reference to the desk and its own copy of the
// strip it was opened for, and does nothing when the desk is gone or the strip left the list.

void MixerDeskComponent::openBankMenu()
{
    if (mModel == nullptr)
        return;
    const int filter = mModel->bankFilter();
    juce::PopupMenu menu;
    menu.setLookAndFeel(mMenuLook.get());
    // Ids 1 to 4 stand for filters 0 to 3, because 0 is the answer of a dismissed menu. Bank C has
    // id 3 and sets filter 2.
    for (int bank = 0; bank < 4; ++bank)
        menu.addItem(bank + 1,
                     "Bank " + juce::String::charToString(static_cast<juce::juce_wchar>('A' + bank)), true,
                     filter == bank);
    menu.addItem(bankMenuAll, "All (32 pads)", true, filter == MixerViewModel::allPads);
    // Groups stays in the menu while it is the current filter, even if no group is in use any
    // more, so the ticked entry does not vanish.
    if (mModel->anyGroupInUse() || filter == MixerViewModel::groupsOnly)
        menu.addItem(bankMenuGroups, "Groups", true, filter == MixerViewModel::groupsOnly);
    const auto area = mHeader.localAreaToGlobal(mHeader.elementBounds(MixerHeaderComponent::Element::Bank));
    menu.showMenuAsync(menuAt(area),
                       [safe = juce::Component::SafePointer<MixerDeskComponent>(this)](int id)
                       {
                           if (safe == nullptr || safe->mModel == nullptr)
                               return;
                           // Runs for a dismissed menu too: id 0 matches none of the branches
                           // below, but the keys still come back.
                           takeKeysBack(*safe);
                           if (id >= 1 && id <= 4)
                               safe->mModel->setBankFilter(id - 1);
                           else if (id == bankMenuAll)
                               safe->mModel->setBankFilter(MixerViewModel::allPads);
                           else if (id == bankMenuGroups)
                               safe->mModel->setBankFilter(MixerViewModel::groupsOnly);
                       });
}

void MixerDeskComponent::openExportMenu()
{
    // When stems are not offered there is nothing to choose, so the mixdown starts without a menu.
    if (!mServices->offersExportStems())
    {
        mServices->exportMixdown();
        return;
    }
    juce::PopupMenu menu;
    menu.setLookAndFeel(mMenuLook.get());
    menu.addItem(exportMenuMixdown, "Master Mixdown", mServices->offersExportMixdown(), false);
    menu.addItem(exportMenuStems, "Stems", true, false);
    const auto area = mHeader.localAreaToGlobal(mHeader.elementBounds(MixerHeaderComponent::Element::Export));
    menu.showMenuAsync(menuAt(area),
                       [safe = juce::Component::SafePointer<MixerDeskComponent>(this)](int id)
                       {
                           if (safe == nullptr)
                               return;
                           takeKeysBack(*safe);
                           // What is offered is asked again, since it may have changed while the
                           // menu was open.
                           if (id == exportMenuMixdown && safe->mServices->offersExportMixdown())
                               safe->mServices->exportMixdown();
                           else if (id == exportMenuStems && safe->mServices->offersExportStems())
                               safe->mServices->exportStems();
                       });
}

void MixerDeskComponent::openGroupMenu(const MixerStripRef& ref, juce::Rectangle<int> screenArea)
{
    if (ref.kind != MixerStripRef::Pad || !isListed(ref))
        return;
    // Evaluated when the menu is built and again when it is answered, so the limit follows a mode
    // change in between.
    const auto groupCount = [this]
    { return mServices->currentSp1200Mode() != 0 ? 8 : 32; };
    const int current = groupOfPad(mModel->sources().pads, ref.index);
    juce::PopupMenu menu;
    menu.setLookAndFeel(mMenuLook.get());
    for (int group = 1; group <= groupCount(); ++group)
    {
        juce::PopupMenu::Item item(mModel->groupMenuLabel(group));
        item.setID(groupMenuBase + group);
        item.setColour(juce::Colour(groupColourOf(group)));
        item.setEnabled(true);
        item.setTicked(group == current);
        menu.addItem(std::move(item));
    }
    menu.showMenuAsync(
        menuAt(screenArea),
        [safe = juce::Component::SafePointer<MixerDeskComponent>(this), ref, groupCount](int id)
        {
            if (safe != nullptr)
                takeKeysBack(*safe);
            // The null test must stay first: groupCount uses the raw desk pointer, and the short
            // circuit keeps it from running once the desk is gone. If the limit fell from 32 to 8
            // while the menu was open, an answer of group 12 is dropped.
            if (safe == nullptr || id <= groupMenuBase || id > groupMenuBase + groupCount() ||
                !safe->isListed(ref) || !safe->mServices->offersGroupChoice())
                return;
            // Capturing by reference is fine here because withAnchor runs the change before it
            // returns.
            safe->withAnchor(ref, [&] { safe->mServices->setPadGroup(ref.index, id - groupMenuBase); });
        });
}

void MixerDeskComponent::openEffectsMenu(const MixerStripRef& ref, juce::Rectangle<int> screenArea)
{
    if (!isListed(ref))
        return;
    int index = 0;
    const auto target = chainTargetOf(ref, index);
    mEffectMenuEntries.clear();
    juce::PopupMenu menu;
    menu.setLookAndFeel(mMenuLook.get());
    const auto chain = mServices->chainTree(target, index);
    for (int i = 0; i < chain.getNumChildren(); ++i)
    {
        const auto slot = chain.getChild(i);
        const int type = slotType(slot);
        if (type == ovra::noEffectType)
            continue;
        // The id carries the slot's position in the chain, so empty slots leave gaps: with slots 0
        // and 2 filled, the ids are the base and the base plus 2.
        menu.addItem(effectMenuSlotBase + i, slotName(slot, type), true, false);
        // Type and instance id are remembered with the position, so the answer can tell whether
        // the same effect still sits there.
        mEffectMenuEntries[effectMenuSlotBase + i] = {i, type, slotInstanceId(slot)};
    }
    if (!mEffectMenuEntries.empty())
        menu.addSeparator();
    menu.addItem(effectMenuRack, "Open Effects Rack", true, false);
    // The entries are copied into the callback, because opening another effects menu clears the
    // member.
    menu.showMenuAsync(menuAt(screenArea),
                       [safe = juce::Component::SafePointer<MixerDeskComponent>(this), ref, target, index,
                        entries = mEffectMenuEntries](int id)
                       {
                           if (safe != nullptr)
                               takeKeysBack(*safe);
                           if (safe == nullptr || id == 0 || !safe->isListed(ref))
                               return;
                           auto& services = *safe->mServices;
                           if (id == effectMenuRack)
                           {
                               services.openEffectsRack(target, index);
                               return;
                           }
                           const auto entry = entries.find(id);
                           if (entry == entries.end())
                               return;
                           // The chain may have changed while the menu was open: only the same slot counts.
                           const auto slot =
                               services.chainTree(target, index).getChild(entry->second.slotIndex);
                           // If the chain has become shorter, getChild gives an invalid tree and
                           // the type test fails. An effect of the same type put in the same place
                           // is told apart by its instance id.
                           if (!slot.hasType(ids::effectSlot) || slotType(slot) != entry->second.typeNumber ||
                               slotInstanceId(slot) != entry->second.instanceId)
                               return;
                           // A hosted plug-in is opened by its instance id, which must not be 0;
                           // other effects are opened by their position in the chain.
                           if (entry->second.typeNumber == hostedPluginEffectType)
                           {
                               if (entry->second.instanceId != 0)
                                   services.openPluginEditor(target, index, entry->second.instanceId);
                           }
                           else
                           {
                               services.openEffectSlot(target, index, entry->second.slotIndex);
                           }
                       });
}

void MixerDeskComponent::openMeterMenu(const MixerStripRef& ref, juce::Rectangle<int> screenArea)
{
    if (!isListed(ref))
        return;
    auto* strip = stripShowing(ref);
    // While the meter shows a clip, a click clears it and opens no menu; the next click brings the
    // menu if the meter has not clipped again.
    if (strip != nullptr && strip->meter().isClipping())
    {
        strip->meter().clearClip();
        return;
    }
    const int channel = strip != nullptr ? strip->meter().channel() : 0;
    const bool pre = isMeterPreFader(ref);
    const bool clipping = strip != nullptr && strip->meter().isClipping();
    juce::PopupMenu menu;
    menu.setLookAndFeel(mMenuLook.get());
    menu.addItem(meterMenuSum, "Sum", true, channel == 0);
    menu.addItem(meterMenuLeft, "Left", true, channel == 1);
    menu.addItem(meterMenuRight, "Right", true, channel == 2);
    menu.addSeparator();
    menu.addItem(meterMenuPost, "Post-fader", true, !pre);
    menu.addItem(meterMenuPre, "Pre-fader", true, pre);
    menu.addSeparator();
    menu.addItem(meterMenuClearClip, "Clear Clip", clipping, false);
    menu.showMenuAsync(menuAt(screenArea),
                       [safe = juce::Component::SafePointer<MixerDeskComponent>(this), ref](int id)
                       {
                           if (safe == nullptr)
                               return;
                           takeKeysBack(*safe);
                           if (!safe->isListed(ref))
                               return;
                           if (id >= meterMenuSum && id <= meterMenuRight)
                           {
                               const int channel = id - meterMenuSum;
                               // The choice is stored for the channel first, so it holds even if
                               // no strip shows it now. The strip is looked up afresh because
                               // scrolling may have given the channel to another one since the
                               // menu opened.
                               safe->mMeterChannels[stripKey(ref)] = channel;
                               if (auto* shown = safe->stripShowing(ref);
                                   shown != nullptr && shown->meter().channel() != channel)
                                   shown->meter().setChannel(channel);
                           }
                           else if (id == meterMenuPost || id == meterMenuPre)
                           {
                               safe->setMeterPreFader(ref, id == meterMenuPre);
                           }
                           else if (id == meterMenuClearClip)
                           {
                               if (auto* shown = safe->stripShowing(ref))
                                   shown->meter().clearClip();
                           }
                       });
}
} // namespace ovra::ui
