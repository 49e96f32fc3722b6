#pragma once

namespace ovra::ui
{
// The panel's link to the object that does one family of its work. Until the owner attaches one
// (and after it detaches), calls go to the interface's own answers, which do nothing: the
// interface's functions are not pure, each says what it answers when nobody is attached.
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
        static Interface nobody;
        return mTarget != nullptr ? *mTarget : nobody;
    }

    Interface* mTarget = nullptr;
};
} // namespace ovra::ui
