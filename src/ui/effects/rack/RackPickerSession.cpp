/*
 * Connects one effect picker to the effects controller, the plugin settings and the owner of the
 * rack. The constructor sets the picker's callbacks, and each of them reaches the session through
 * a state block that the session owns and the callbacks lock on use. A choice reads the current
 * insertion, adds the effect there, tells the owner and closes the picker; a refused add shows a
 * notice instead.
 */
#include "ui/effects/rack/RackPickerSession.h"

#include "effectcontrol/EffectsController.h"
#include "hosting/PluginSettings.h"
#include "ui/effects/EffectPickerComponent.h"
#include "ui/effects/rack/AddEffectPickerModel.h"

namespace ovra::ui
{
struct RackPickerSession::State
{
    // Null once the session is destroyed; callbacks test it through live() before they touch
    // anything.
    RackPickerSession* session = nullptr;
    Insertion insertion;
    Services services;

    // Worked out anew on each call: an owner that opens the picker itself may have moved its
    // insertion since, and then the one stored by openForSlot is ignored.
    Insertion current() const { return services.owner.opensPicker() ? services.owner.insertion() : insertion; }
};

RackPickerSession::RackPickerSession(EffectPickerComponent& picker, Services services)
    : mPicker(picker), mState(std::make_shared<State>(State{this, {}, std::move(services)}))
{
    install();
}

RackPickerSession::~RackPickerSession()
{
    // Cleared before the shared state is released, so live() gives null even while something else
    // still holds the state.
    mState->session = nullptr;
}

void RackPickerSession::install()
{
    std::weak_ptr<State> weak = mState;
    const auto live = [weak]() -> RackPickerSession*
    {
        const auto state = weak.lock();
        return state != nullptr ? state->session : nullptr;
    };
    mPicker.effectMode = true;
    mPicker.modelProvider = [live](const juce::String& text)
    {
        auto* session = live();
        if (session == nullptr)
            return EffectPickerModel();
        const auto& owner = session->mState->services.owner;
        return rackEffectPickerModel(session->mState->services.plugins, text,
                                     [&owner](EffectType type) { return owner.offersType(type); });
    };
    mPicker.scanAvailable = [live]
    {
        auto* session = live();
        return session != nullptr && session->mState->services.owner.isStandalone();
    };
    mPicker.onBuiltInChosen = [live](EffectType type)
    {
        if (auto* session = live())
            session->addBuiltIn(type);
    };
    mPicker.onPluginChosen = [live](const juce::String& identifier)
    {
        if (auto* session = live())
            session->addPlugin(identifier);
    };
    mPicker.onDismiss = [live]
    {
        if (auto* session = live())
            session->close();
    };
    mPicker.onFavoriteToggled = [live](const juce::String& group, const juce::String& name, bool on)
    {
        if (auto* session = live())
            session->mState->services.plugins.setFavourite(group, name, on);
    };
}

void RackPickerSession::openForSlot(EffectChainTarget target, int index, int slot)
{
    if (slot < 0)
        return;
    // Stored before the picker opens, so a callback that runs during open() already finds its
    // slot.
    mState->insertion = {target, index, slot};
    mPicker.open();
    mPicker.toFront(true);
}

void RackPickerSession::close()
{
    // Read first: closing makes the slot unknown, and pickerClosed below still needs it.
    const int slot = mState->current().slot;
    if (mState->services.owner.opensPicker())
        mState->services.owner.closePicker();
    else
        mPicker.setVisible(false);
    mState->insertion.slot = -1;
    // With no slot there was nothing open to report, so a repeated close() does not tell the owner
    // twice.
    if (slot >= 0)
        mState->services.owner.pickerClosed(slot);
}

int RackPickerSession::insertSlot() const
{
    return mState->current().slot;
}

void RackPickerSession::showNotice(const juce::String& text)
{
    mPicker.noticeText = text;
    // The component's size has not changed, so no layout would follow by itself; it is asked for
    // here to fit the notice.
    mPicker.resized();
    mPicker.repaint();
}

void RackPickerSession::addBuiltIn(EffectType type)
{
    const auto& s = *mState;
    const auto at = s.current();
    if (at.slot < 0 || s.services.owner.isMixPlaying())
    {
        close();
        return;
    }
    const int slot = at.slot;
    // A result of 0 means that nothing was added.
    if (s.services.effects.addEffect(at.target, at.index, type, slot) == 0)
    {
        showNotice(slotTakenNotice);
        return;
    }
    // The owner hears of the new effect before close() makes it drop the slot.
    s.services.owner.effectAdded(slot);
    close();
}

void RackPickerSession::addPlugin(const juce::String& identifier)
{
    const auto& s = *mState;
    const auto at = s.current();
    if (at.slot < 0 || s.services.owner.isMixPlaying() || identifier.isEmpty())
    {
        close();
        return;
    }
    // Looked up at the choice, since the plugin list may have changed since the picker showed it.
    const auto description = s.services.plugins.knownPlugins().getTypeForIdentifierString(identifier);
    if (description == nullptr)
    {
        showNotice(pluginGoneNotice);
        return;
    }
    const int slot = at.slot;
    if (s.services.effects.addHostedEffect(at.target, at.index, *description, slot) == 0)
    {
        showNotice(slotTakenNotice);
        return;
    }
    s.services.owner.effectAdded(slot);
    close();
}
} // namespace ovra::ui
