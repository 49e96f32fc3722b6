#pragma once

#include <algorithm>
#include <functional>
#include <vector>

namespace ovra::frontpanel
{
// The listener list of the front panel's models: non-owning pointers called in the order they
// were added. A listener removed while the others are being told is not called any more, and
// one added meanwhile waits for the next notification. Message thread only.
template <typename ListenerType>
class FrontPanelListeners
{
public:
    // Appends without a duplicate check: a listener added twice is called twice.
    void add(ListenerType* listener)
    {
        if (listener != nullptr)
            mListeners.push_back(listener);
    }

    // Removes every entry equal to the listener.
    void remove(ListenerType* listener)
    {
        mListeners.erase(std::remove(mListeners.begin(), mListeners.end(), listener), mListeners.end());
    }

    bool contains(const ListenerType* listener) const
    {
        return std::find(mListeners.begin(), mListeners.end(), listener) != mListeners.end();
    }

    std::size_t size() const noexcept { return mListeners.size(); }

    void call(const std::function<void(ListenerType&)>& notify)
    {
        const auto snapshot = mListeners;
        for (auto* listener : snapshot)
            if (contains(listener))
                notify(*listener);
    }

private:
    std::vector<ListenerType*> mListeners;
};

// Moves a listener from the model it listens to (if any) to another one (or none), as a view
// does when it is attached to a new model; current is left naming the new model.
template <typename Model, typename ListenerType>
void moveFrontPanelListener(Model*& current, Model* next, ListenerType* listener)
{
    if (current != nullptr)
        current->removeListener(listener);
    current = next;
    if (next != nullptr)
        next->addListener(listener);
}
} // namespace ovra::frontpanel
