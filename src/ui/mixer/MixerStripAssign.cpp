// The strip in assign mode and in help mode: the control address of every knob, the fader and
// the five buttons, their badges, the hotspot presses, and the help id under a point.
#include "ui/mixer/MixerStripComponent.h"

#include "controls/ControlRegistry.h"
#include "ui/kit/AssignBadge.h"
#include "ui/kit/AssignBadgeState.h"
#include "ui/kit/JoinAssignController.h"
#include "ui/kit/MidiAssignHighlight.h"

namespace ovra::ui
{
namespace
{
using assignTargets::DeskTier;

// The tier a reference's kind gives (Master 2, Group 1, Pad 0; anything else the master's).
DeskTier tierOfRef(const MixerStripRef& ref)
{
    if (ref.kind == MixerStripRef::Pad)
        return DeskTier::pad;
    if (ref.kind == MixerStripRef::Group)
        return DeskTier::group;
    return DeskTier::master;
}

// The button number that the desk's button addresses take. Run/Stop has none and gives -1, so
// refreshAssignTargets() handles it before asking here.
int buttonOfZone(mixerstrip::Zone zone)
{
    switch (zone)
    {
        case mixerstrip::Zone::Mute:
            return 0;
        case mixerstrip::Zone::Solo:
            return 1;
        case mixerstrip::Zone::GroupDown:
            return 2;
        case mixerstrip::Zone::GroupUp:
            return 3;
        default:
            return -1;
    }
}

juce::String fieldHelpId(StripField field)
{
    switch (field)
    {
        case StripField::eqHigh:
            return "mixer.strip.eq-hi";
        case StripField::eqHighMid:
            return "mixer.strip.eq-hi-mid";
        case StripField::eqLowMid:
            return "mixer.strip.eq-lo-mid";
        case StripField::eqLow:
            return "mixer.strip.eq-low";
        default:
            return {};
    }
}
} // namespace

// The addresses are worked out again whatever joinAssignController() returns; only the repaint
// depends on it.
void MixerStripComponent::setMidiAssignController(MidiAssignController* controller)
{
    if (!joinAssignController(mAssignController, controller, this))
        return refreshAssignTargets();
    refreshAssignTargets();
    repaint();
}

// Gives each knob, the fader and each hotspot its controller and address. The addresses are stored
// in the targets, so this has to run again after a change of mRef, mDeskSlot or mTier.
void MixerStripComponent::refreshAssignTargets()
{
    const auto tier = tierOfRef(mRef);
    // A strip with a desk slot is addressed by its place on the desk, whatever it shows there; the
    // master, or a strip without a slot, is addressed by its reference.
    const bool positional = mDeskSlot >= 0 && mTier != DeskTier::master;
    // A negative slot would turn into a huge unsigned number; the 0 put in its place is not used,
    // since positional is false then.
    const auto slot = static_cast<unsigned>(std::max(mDeskSlot, 0));
    for (const auto& k : mKnobs)
    {
        const int field = stripFieldIndex(k->field());
        k->target.controller = mAssignController;
        // The order of the cases matters: a pad's gain gets the pad's own volume address only when
        // the strip is not addressed by slot.
        if (positional)
            k->target.address = assignTargets::deskSlotParamAddress(slot, field);
        else if (k->field() == StripField::gain && tier == DeskTier::pad)
            k->target.address = ControlAddress::stable(padScope(mRef.index), "volume");
        else
            k->target.address = assignTargets::deskAddress(tier, mRef.index, field);
    }
    mFader->target.controller = mAssignController;
    const int faderField = stripFieldIndex(StripField::fader);
    mFader->target.address = positional ? assignTargets::deskSlotParamAddress(slot, faderField)
                                        : assignTargets::deskAddress(tier, mRef.index, faderField);
    for (auto& h : mHotspots)
    {
        h.target.controller = mAssignController;
        // Run/Stop exists on the master alone; on other strips the hotspot gets an empty address.
        if (h.zone == Zone::RunStop)
            h.target.address =
                mTier == DeskTier::master ? ControlAddress::stable("app", "runStop") : ControlAddress();
        else if (positional)
            h.target.address = assignTargets::deskSlotButtonAddress(slot, buttonOfZone(h.zone));
        else
            h.target.address = assignTargets::tierButtonAddress(tier, mRef.index, buttonOfZone(h.zone));
    }
    // Comes last, because badge and highlight are looked up by the controller and address just
    // set.
    refreshAssignStates();
}

// Stores the badge label and the highlight in the target, so they are as old as the last refresh
// and must be renewed when bindings or the assign mode change.
void MixerStripComponent::refreshTargetState(AssignTarget& target) const
{
    const auto badge = assignBadgeOf(target.controller, target.address);
    target.summary = badge.label;
    target.state = MidiAssignHighlight::stateOf(target.controller, target.address);
}

void MixerStripComponent::refreshAssignStates()
{
    for (const auto& k : mKnobs)
        refreshTargetState(k->target);
    refreshTargetState(mFader->target);
    for (auto& h : mHotspots)
        refreshTargetState(h.target);
}

void MixerStripComponent::assignStateChanged()
{
    refreshAssignStates();
    repaint();
}

// The message and its flag are not used here; the call only serves as a sign that the stored badge
// states may be out of date.
void MixerStripComponent::assignStatus(const juce::String&, bool)
{
    refreshAssignStates();
    repaint();
}

// Returns true when assign mode has used up the press, and false when it has not, which includes a
// missing controller and assign mode being off.
bool MixerStripComponent::hotspotPressTaken(const juce::MouseEvent& event, AssignTarget& target) const
{
    auto* controller = target.controller;
    if (controller == nullptr || !controller->isAssignMode())
        return false;
    // Ctrl+click stands for the right button.
    if (event.mods.isRightButtonDown() || event.mods.isCtrlDown())
    {
        // While a macro is pending or assigned, the press is swallowed without removing a binding.
        if (controller->pendingMacro() > 0 || controller->isMacroAssigned())
            return true;
        if (controller->registry().resolve(target.address) == nullptr)
            return false;
        // The result is kept because cancelArm() runs either way: a right click on a control
        // without bindings still disarms, yet returns false.
        const bool removed = controller->clearBindingsFor(target.address);
        controller->cancelArm();
        return removed;
    }
    if (controller->isMacroAssigned())
        return true;
    // The address is resolved first, so targetClicked() is not called for one that the registry
    // does not know.
    return controller->registry().resolve(target.address) != nullptr &&
           controller->targetClicked(target.address);
}

// Adds the group's index, so each group has its own help entry: index 3 turns "mixer.group.fx"
// into "mixer.group.fx#3".
juce::String MixerStripComponent::groupHelpId(const juce::String& base) const
{
    return base + "#" + juce::String(mRef.index);
}

// Tries the knobs, then the fader, then the zones and last the number box; the first hit decides.
// The returned area is in the strip's coordinates.
HelpTarget MixerStripComponent::helpTargetAt(juce::Point<int> point) const
{
    const bool pad = mTier == DeskTier::pad;
    const bool group = mTier == DeskTier::group;
    const bool master = mTier == DeskTier::master;
    for (const auto& k : mKnobs)
    {
        // Knobs with a field index above 5 are passed over, so a point on one goes on to the later
        // tests.
        if (!k->isVisible() || !k->getBounds().contains(point) || stripFieldIndex(k->field()) > 5)
            continue;
        const auto bounds = k->getBounds().toFloat();
        // The hit test takes the knob's full bounds, but the reported area is scaled about their
        // centre: a 40 x 40 knob with a scale of 0.5 reports 20 x 20.
        const auto area = bounds.withSizeKeepingCentre(bounds.getWidth() * k->sizeScale(),
                                                       bounds.getHeight() * k->sizeScale());
        juce::String id;
        // Gain has an id for each tier, the compressor shares one between pads and groups, and the
        // equaliser ids are the same on all strips.
        if (k->field() == StripField::gain)
            id = pad     ? juce::String("mixer.strip.gain")
                 : group ? groupHelpId("mixer.group.gain")
                         : juce::String("mixer.master.trim");
        else if (k->field() == StripField::compressor)
            id = master ? "mixer.master.comp" : "mixer.strip.comp";
        else
            id = fieldHelpId(k->field());
        return {id, area.getSmallestIntegerContainer()};
    }
    if (mFader->isVisible() && mFader->getBounds().contains(point))
        return {pad     ? juce::String("mixer.strip.fader")
                : group ? groupHelpId("mixer.group.fader")
                        : juce::String("mixer.master.fader"),
                mFader->getBounds()};

    const auto p = point.toFloat();
    const auto zone = zoneAt(p);
    const auto area = zoneBounds(zone).getSmallestIntegerContainer();
    // Chooses the id by tier. An empty id means the zone has no help on this tier, and the empty
    // target is returned at once without trying the number box.
    const auto pick = [&](const char* padId, const juce::String& groupId,
                          const char* masterId) -> HelpTarget
    {
        const auto id = pad ? juce::String(padId) : group ? groupId : juce::String(masterId);
        return id.isNotEmpty() ? HelpTarget{id, area} : HelpTarget{};
    };
    switch (zone)
    {
        case Zone::Fx:
            return pick("mixer.strip.fx", groupHelpId("mixer.group.fx"), "mixer.master.fx");
        case Zone::Meter:
            return pick("mixer.strip.meter", "mixer.strip.meter", "mixer.master.meter");
        case Zone::RunStop:
            return pick("", {}, "mixer.master.run-stop");
        case Zone::GroupDown:
            return pick("mixer.strip.group-minus", {}, "");
        case Zone::GroupUp:
            return pick("mixer.strip.group-plus", {}, "");
        case Zone::GroupLcd:
            return pick("mixer.strip.group-lcd", {}, "");
        case Zone::Name:
            return pick("mixer.strip.name", groupHelpId("mixer.group.name"), "");
        case Zone::Mute:
            return pick("mixer.strip.mute", groupHelpId("mixer.group.mute"), "");
        case Zone::Solo:
            return pick("mixer.strip.solo", groupHelpId("mixer.group.solo"), "");
        case Zone::None:
            break;
    }
    // Reached only when the point lies in no zone. The master has no help for a number, so it
    // stops here.
    if (master)
        return {};
    const auto number =
        mixerstrip::numberBox(static_cast<float>(getWidth()), static_cast<float>(getHeight()));
    // Right and bottom edges are left out, as in the header bar's hit test.
    const bool inNumber =
        p.x >= number.getX() && p.y >= number.getY() && p.x < number.getRight() && p.y < number.getBottom();
    if (!inNumber)
        return {};
    return {pad ? juce::String("mixer.strip.number") : groupHelpId("mixer.group.number"),
            number.getSmallestIntegerContainer()};
}
} // namespace ovra::ui
