/*
 * Exercises a list that takes over discarded objects and frees them once nothing holds them back.
 * Three things can hold an entry: its retention time, its own in-use test, and a render that was
 * inside its block when the entry was retired. The tests pass a later time to the list instead of
 * sleeping, and count live objects to see when one is destroyed.
 */
#include "engine/RetireList.h"

#include <gtest/gtest.h>

namespace
{
// Counts live instances so a test can see exactly when the list frees one.
struct Tracked
{
    explicit Tracked(int& liveCount)
        : live(liveCount)
    {
        ++live;
    }
    ~Tracked() { --live; }
    // Refers to the test's own counter, which must outlive the list: each test declares it first,
    // as the list may still destroy objects in its destructor.
    int& live;
};
} // namespace

TEST(RetireList, NullObjectIsIgnored)
{
    ovra::RetireList list;
    std::unique_ptr<Tracked> none;
    // The in-use test would hold a stored entry for ever, so a size of 0 means that none was made.
    list.retire(none, [] { return true; });
    EXPECT_EQ(list.size(), 0);
}

TEST(RetireList, HoldsUntilRetentionPassesThenFrees)
{
    int live = 0;
    ovra::RetireList list(nullptr, 4000);
    auto object = std::make_unique<Tracked>(live);
    list.retire(object);
    EXPECT_EQ(object, nullptr);

    // Read after the retire, so that 4001 ms later is surely past the retention of 4000.
    const auto now = ovra::RetireList::nowMs();
    EXPECT_TRUE(list.collect(now).empty());
    EXPECT_EQ(live, 1);

    auto freed = list.collect(now + 4001);
    EXPECT_EQ(freed.size(), 1u);
    // Collecting hands the objects to the caller; they are destroyed only when this vector lets
    // them go.
    freed.clear();
    EXPECT_EQ(live, 0);
    EXPECT_EQ(list.size(), 0);
}

TEST(RetireList, InUseTestHoldsEvenAfterExpiry)
{
    int live = 0;
    bool inUse = true;
    ovra::RetireList list;
    auto object = std::make_unique<Tracked>(live);
    list.retire(object, [&] { return inUse; });

    // Ends the retention early, but the in-use test still holds the object.
    list.expire(false);
    EXPECT_EQ(live, 1);
    EXPECT_TRUE(list.collect(ovra::RetireList::nowMs() + 1'000'000).empty());

    inUse = false;
    list.collectAndFree();
    EXPECT_EQ(live, 0);
}

TEST(RetireList, RenderInsideABlockKeepsObjectUntilItLeaves)
{
    int live = 0;
    ovra::RenderCounters counters;
    ovra::RetireList list(&counters);

    // Entered before the retire, so this render may already have the pointer, and no amount of
    // waiting makes it free to go.
    counters.enterRender(); // a render is inside its block
    auto object = std::make_unique<Tracked>(live);
    list.retire(object);

    EXPECT_TRUE(list.collect(ovra::RetireList::nowMs() + 10'000).empty());
    EXPECT_EQ(live, 1);

    counters.exitRender();
    auto freed = list.collect(ovra::RetireList::nowMs() + 10'000);
    EXPECT_EQ(freed.size(), 1u);
}

TEST(RetireList, KeepsOrderOfEntriesThatStay)
{
    int live = 0;
    std::vector<bool> busy = {false, true, false, true};
    ovra::RetireList list;
    for (size_t i = 0; i < busy.size(); ++i)
    {
        auto object = std::make_unique<Tracked>(live);
        // The index is captured by value, since the loop variable is gone when the test is called
        // later.
        list.retire(object, [&busy, i] { return busy[i]; });
    }
    // Entries 0 and 2 are not busy and go at once; 1 and 3 stay.
    list.expire(false);
    EXPECT_EQ(list.size(), 2);
    // The remaining entries must have kept their own tests: releasing 1 may free that one only.
    busy[1] = false;
    list.collectAndFree();
    EXPECT_EQ(list.size(), 1);
    busy[3] = false;
    list.collectAndFree();
    EXPECT_EQ(live, 0);
}

TEST(RetireList, DestroyingTheListFreesEverything)
{
    int live = 0;
    {
        ovra::RetireList list;
        auto object = std::make_unique<Tracked>(live);
        // The destructor frees the object although its test still says it is in use.
        list.retire(object, [] { return true; });
    }
    EXPECT_EQ(live, 0);
}

TEST(RetireList, CountingWhatIsDueFreesNothing)
{
    int live = 0;
    ovra::RenderCounters counters;
    ovra::RetireList list(&counters, 4000);
    bool held = true;
    auto timed = std::make_unique<Tracked>(live);
    auto tested = std::make_unique<Tracked>(live);
    list.retire(timed);
    list.retire(tested, [&held] { return held; });
    const auto now = ovra::RetireList::nowMs();

    EXPECT_EQ(list.countDue(now), 0) << "the retention has not passed";
    EXPECT_EQ(list.countDue(now + 4001), 1) << "the in-use test holds the second";
    counters.enterRender();
    auto late = std::make_unique<Tracked>(live);
    list.retire(late);
    // Only the first is due: the flag holds the second and the open render the third.
    EXPECT_EQ(list.countDue(now + 10000), 1) << "a render that could see the third is still inside its block";
    counters.exitRender();
    held = false;
    EXPECT_EQ(list.countDue(now + 10000), 3);
    EXPECT_EQ(live, 3);
    EXPECT_EQ(list.size(), 3);
    EXPECT_EQ(list.collect(now + 10000).size(), 3u);
}
