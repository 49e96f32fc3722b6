#pragma once

#include <juce_core/juce_core.h>

#include <type_traits>

namespace ovra::ui
{
// What every interface a panel's link reaches derives from: the link hears when the object that
// answers it goes, so that an owner destroyed while still attached (a window's last timer calls
// come after it) is never called, and the Unattached answers stand in again.
class LinkedService
{
protected:
    LinkedService() = default;
    ~LinkedService() = default;

private:
    template <typename>
    friend class ServiceLink;
    JUCE_DECLARE_WEAK_REFERENCEABLE(LinkedService)
};

// The panel's link to the object that does one family of its work. The interface's verbs are
// pure, so whoever does a family's work answers every verb of it. Until the owner attaches one
// (and after it detaches, or is destroyed), calls go to the interface's Unattached answers,
// which say at their definition what the panel gets while nobody does the work.
template <typename Interface>
class ServiceLink
{
    static_assert(std::is_base_of_v<LinkedService, Interface>,
                  "a linked interface derives from LinkedService, so that its link hears when its owner goes");

public:
    void attach(Interface* target) noexcept
    {
        mTarget = target;
        mAlive = target;
    }
    bool isAttached() const noexcept { return live() != nullptr; }
    Interface* operator->() const noexcept { return &get(); }
    Interface& operator*() const noexcept { return get(); }

private:
    Interface* live() const noexcept { return mAlive.get() != nullptr ? mTarget : nullptr; }

    Interface& get() const noexcept
    {
        static typename Interface::Unattached nobody;
        auto* target = live();
        return target != nullptr ? *target : nobody;
    }

    Interface* mTarget = nullptr;
    juce::WeakReference<LinkedService> mAlive;
};
} // namespace ovra::ui
