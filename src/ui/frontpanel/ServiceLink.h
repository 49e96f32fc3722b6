#pragma once

namespace ovra::ui
{
// The panel's link to the object that does one family of its work. The interface's verbs are
// pure, so whoever does a family's work answers every verb of it. Until the owner attaches one
// (and after it detaches), calls go to the interface's Unattached answers, which say at their
// definition what the panel gets while nobody does the work.
template <typename Interface>
class ServiceLink
{
public:
    void attach(Interface* target) noexcept { mTarget = target; }
    bool isAttached() const noexcept { return mTarget != nullptr; }
    Interface* operator->() const noexcept { return &get(); }
    Interface& operator*() const noexcept { return get(); }

private:
    Interface& get() const noexcept
    {
        static typename Interface::Unattached nobody;
        return mTarget != nullptr ? *mTarget : nobody;
    }

    Interface* mTarget = nullptr;
};
} // namespace ovra::ui
