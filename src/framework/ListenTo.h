#pragma once

#include <type_traits>

namespace qoru::ui
{
// Moves a listener from the source `listened` points at to `next` (either may be null) and
// leaves `listened` pointing at `next`; false, with nothing done, when `next` is the source
// already listened to. A view that shows one model at a time calls it from its setter, and
// with null from its destructor.
template <typename Source, typename Listener>
bool listenTo(Source*& listened, std::type_identity_t<Source>* next, Listener* listener)
{
    if (next == listened)
        return false;
    if (listened != nullptr)
        listened->removeListener(listener);
    listened = next;
    if (listened != nullptr)
        listened->addListener(listener);
    return true;
}
} // namespace qoru::ui
