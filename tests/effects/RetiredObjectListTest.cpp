/*
 * Checks when a retired object may be destroyed, reading the order of destruction from a log that
 * the objects write to as they die. An entry can be held back by its age, by a render that was
 * running when it was retired and by its own in-use test. The tests lift these conditions one at a
 * time and pass purge() a chosen clock value, so none of them has to sleep.
 */
#include "engine/RetiredObjectList.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// Notes its own destruction in a shared log.
struct Tracked
{
    Tracked(std::vector<int>& log, int id)
        : mLog(log)
        , mId(id)
    {
    }
    // This also runs while the list itself is being destroyed, so the log has to be declared
    // before the list and outlive it.
    ~Tracked() { mLog.push_back(mId); }
    std::vector<int>& mLog;
    int mId;
};

using List = ovra::RetiredObjectList<Tracked>;
} // namespace

TEST(RetiredObjectList, NothingIsFreedBeforeItsDelay)
{
    std::vector<int> freed;
    List list;
    // Read before retire(), so start + 3000 is at most 3000 ms after the retirement, however
    // slowly the test runs.
    const uint64_t start = List::nowMs();
    list.retire(std::make_unique<Tracked>(freed, 1));
    list.retire(nullptr);
    EXPECT_EQ(list.size(), 1);
    EXPECT_EQ(list.countReclaimable(start + 3000), 0);
    EXPECT_EQ(list.purge(start + 3000), 0);
    EXPECT_EQ(list.countReclaimable(start + 60000), 1);
    EXPECT_EQ(list.purge(start + 60000), 1);
    EXPECT_EQ(freed, std::vector<int>{1});
}

TEST(RetiredObjectList, ARenderThatWasInsideItsBlockHoldsTheObject)
{
    std::vector<int> freed;
    ovra::RenderCounters counters;
    List list;
    list.setCounters(&counters);
    counters.enterRender();
    list.retire(std::make_unique<Tracked>(freed, 1));
    const uint64_t later = List::nowMs() + 60000;
    EXPECT_EQ(list.purge(later), 0) << "the render that began before the retirement still runs";
    counters.exitRender();
    EXPECT_EQ(list.purge(later), 1);
}

TEST(RetiredObjectList, AnInUseTestHoldsTheObjectWhateverItsAge)
{
    std::vector<int> freed;
    List list;
    bool inUse = true;
    list.retire(std::make_unique<Tracked>(freed, 1), [&inUse] { return inUse; });
    list.expire();
    EXPECT_EQ(list.purge(List::nowMs() + 1000000), 0);
    EXPECT_EQ(list.freeAll(true), 0) << "kept while in use";
    inUse = false;
    // Time 0 is enough because expire() has already dropped the delay, and the in-use test sees
    // the new value through its reference capture.
    EXPECT_EQ(list.purge(0), 1);
}

TEST(RetiredObjectList, DroppingTheTimeConditionKeepsTheRenderCondition)
{
    std::vector<int> freed;
    ovra::RenderCounters counters;
    List list;
    list.setCounters(&counters);
    counters.enterRender();
    list.retire(std::make_unique<Tracked>(freed, 1));
    list.dropTimeConditions();
    EXPECT_EQ(list.purge(0), 0);
    list.expire();
    EXPECT_EQ(list.purge(0), 1) << "expired entries wait for nothing but their in-use test";
}

TEST(RetiredObjectList, FreeingAllGoesNewestFirst)
{
    std::vector<int> freed;
    {
        List list;
        for (int id = 1; id <= 3; ++id)
            list.retire(std::make_unique<Tracked>(freed, id));
        EXPECT_EQ(list.freeAll(false), 3);
        EXPECT_EQ(freed, (std::vector<int>{3, 2, 1}));

        list.retire(std::make_unique<Tracked>(freed, 4));
        list.retire(std::make_unique<Tracked>(freed, 5));
    }
    EXPECT_EQ(freed, (std::vector<int>{3, 2, 1, 5, 4})) << "destruction frees the rest, newest first";
}
