#include "framework/ListenTo.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// A source that keeps the listeners it was given, in order.
struct ListenedSource
{
    struct Listener
    {
        virtual ~Listener() = default;
    };
    void addListener(Listener* listener) { listeners.push_back(listener); }
    void removeListener(Listener* listener) { std::erase(listeners, listener); }
    std::vector<Listener*> listeners;
};

struct ListeningView : ListenedSource::Listener
{
    ListenedSource* source = nullptr;
};
} // namespace

// A view that shows one model at a time listens to the one it shows and to no other.
TEST(ListenTo, MovesTheListenerToTheNewSourceAndLeavesTheOldOne)
{
    ListenedSource first, second;
    ListeningView view;
    EXPECT_TRUE(qoru::ui::listenTo(view.source, &first, &view));
    EXPECT_EQ(view.source, &first);
    EXPECT_EQ(first.listeners, std::vector<ListenedSource::Listener*>{&view});

    EXPECT_FALSE(qoru::ui::listenTo(view.source, &first, &view)) << "the same source: nothing to do";
    EXPECT_EQ(first.listeners.size(), 1u) << "not added twice";

    EXPECT_TRUE(qoru::ui::listenTo(view.source, &second, &view));
    EXPECT_TRUE(first.listeners.empty());
    EXPECT_EQ(second.listeners, std::vector<ListenedSource::Listener*>{&view});

    EXPECT_TRUE(qoru::ui::listenTo(view.source, nullptr, &view));
    EXPECT_EQ(view.source, nullptr);
    EXPECT_TRUE(second.listeners.empty());
    EXPECT_FALSE(qoru::ui::listenTo(view.source, nullptr, &view));
}
