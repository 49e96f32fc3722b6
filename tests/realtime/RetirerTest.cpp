/*
 * Exercises deferred destruction: an object handed over for retirement stays alive until its delay
 * has passed, the renders that were inside a block at that moment have left it, and its optional
 * in-use test returns false. The first tests go through List, whose freeDue and freeAll destroy
 * objects and return a count. The later ones go through RetireList, whose collect hands the
 * objects back, so they die when the caller drops them. Times are passed in as arguments, so the
 * tests jump ahead of nowMs instead of sleeping.
 */
#include "realtime/Retirer.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// Notes its own destruction in a shared log.
struct Tracked
{
    // The log is kept by reference and written in the destructor, so it must outlive the object.
    // The tests therefore declare the vector before the list, since locals are destroyed in
    // reverse order.
    Tracked(std::vector<int>& log, int id)
        : mLog(log)
        , mId(id)
    {
    }
    ~Tracked() { mLog.push_back(mId); }
    std::vector<int>& mLog;
    int mId;
};

using List = ovra::Retirer;
} // namespace

TEST(Retirer, NothingIsFreedBeforeItsDelay)
{
    std::vector<int> freed;
    List list;
    // Read before the retirement, so start + 3000 is at most 3000 ms after it and start + 60000
    // leaves a wide margin.
    const uint64_t start = List::nowMs();
    list.retire(std::make_unique<Tracked>(freed, 1));
    list.retire(nullptr);
    EXPECT_EQ(list.size(), 1);
    EXPECT_EQ(list.countDue(start + 3000), 0);
    EXPECT_EQ(list.freeDue(start + 3000), 0);
    EXPECT_EQ(list.countDue(start + 60000), 1);
    EXPECT_EQ(list.freeDue(start + 60000), 1);
    EXPECT_EQ(freed, std::vector<int>{1});
}

TEST(Retirer, ARenderThatWasInsideItsBlockHoldsTheObject)
{
    std::vector<int> freed;
    ovra::RenderCounters counters;
    List list;
    list.setCounters(&counters);
    counters.enterRender();
    list.retire(std::make_unique<Tracked>(freed, 1));
    // A minute ahead rules out the delay as the reason for the zero below, leaving the render as
    // what holds the object.
    const uint64_t later = List::nowMs() + 60000;
    EXPECT_EQ(list.freeDue(later), 0) << "the render that began before the retirement still runs";
    counters.exitRender();
    EXPECT_EQ(list.freeDue(later), 1);
}

TEST(Retirer, AnInUseTestHoldsTheObjectWhateverItsAge)
{
    std::vector<int> freed;
    List list;
    bool inUse = true;
    list.retire(std::make_unique<Tracked>(freed, 1), [&inUse] { return inUse; });
    // Lifts the time condition, so the zeros that follow come from the in-use test alone.
    list.expire();
    EXPECT_EQ(list.freeDue(List::nowMs() + 1000000), 0);
    EXPECT_EQ(list.freeAll(true), 0) << "kept while in use";
    inUse = false;
    // Time 0 lies before the retirement, yet the object goes, because expire removed the wait for
    // its age.
    EXPECT_EQ(list.freeDue(0), 1);
}

TEST(Retirer, DroppingTheTimeConditionKeepsTheRenderCondition)
{
    std::vector<int> freed;
    ovra::RenderCounters counters;
    List list;
    list.setCounters(&counters);
    counters.enterRender();
    list.retire(std::make_unique<Tracked>(freed, 1));
    // The render entered above never leaves its block in this test, so the object stays held until
    // expire lifts that condition too.
    list.dropTimeConditions();
    EXPECT_EQ(list.freeDue(0), 0);
    list.expire();
    EXPECT_EQ(list.freeDue(0), 1) << "expired entries wait for nothing but their in-use test";
}

TEST(Retirer, FreeingAllGoesNewestFirst)
{
    std::vector<int> freed;
    {
        // The inner scope ends the list while the log is still alive. Ids 4 and 5 are left for the
        // destructor, which appends 5 and then 4 to the 3, 2, 1 already logged.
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

namespace
{
// Counts live instances so a test can see exactly when the list frees one.
struct Counted
{
    explicit Counted(int& liveCount)
        : live(liveCount)
    {
        ++live;
    }
    ~Counted() { --live; }
    int& live;
};
} // namespace

TEST(Retirer, NullObjectIsIgnored)
{
    ovra::RetireList list;
    std::unique_ptr<Counted> none;
    // A test that returns true would hold an entry for good, so a size of 0 shows that no entry
    // was made.
    list.retire(none, [] { return true; });
    EXPECT_EQ(list.size(), 0);
}

TEST(Retirer, HoldsUntilRetentionPassesThenFrees)
{
    int live = 0;
    ovra::RetireList list(nullptr, 4000);
    auto object = std::make_unique<Counted>(live);
    // Ownership moves out through the reference, which leaves the caller's pointer null.
    list.retire(object);
    EXPECT_EQ(object, nullptr);

    // Read after the retirement, so now + 4001 is surely past the 4000 ms retention.
    const auto now = ovra::RetireList::nowMs();
    EXPECT_TRUE(list.collect(now).empty());
    EXPECT_EQ(live, 1);

    auto freed = list.collect(now + 4001);
    EXPECT_EQ(freed.size(), 1u);
    // The object is still alive inside the returned vector; clearing the vector is what destroys
    // it.
    freed.clear();
    EXPECT_EQ(live, 0);
    EXPECT_EQ(list.size(), 0);
}

TEST(Retirer, InUseTestHoldsEvenAfterExpiry)
{
    int live = 0;
    bool inUse = true;
    ovra::RetireList list;
    auto object = std::make_unique<Counted>(live);
    list.retire(object, [&] { return inUse; });

    list.expire(false);
    EXPECT_EQ(live, 1);
    EXPECT_TRUE(list.collect(ovra::RetireList::nowMs() + 1'000'000).empty());

    inUse = false;
    list.collectAndFree();
    EXPECT_EQ(live, 0);
}

TEST(Retirer, RenderInsideABlockKeepsObjectUntilItLeaves)
{
    int live = 0;
    ovra::RenderCounters counters;
    ovra::RetireList list(&counters);

    counters.enterRender(); // a render is inside its block
    auto object = std::make_unique<Counted>(live);
    list.retire(object);

    EXPECT_TRUE(list.collect(ovra::RetireList::nowMs() + 10'000).empty());
    EXPECT_EQ(live, 1);

    counters.exitRender();
    auto freed = list.collect(ovra::RetireList::nowMs() + 10'000);
    EXPECT_EQ(freed.size(), 1u);
}

TEST(Retirer, KeepsOrderOfEntriesThatStay)
{
    int live = 0;
    std::vector<bool> busy = {false, true, false, true};
    ovra::RetireList list;
    for (size_t i = 0; i < busy.size(); ++i)
    {
        auto object = std::make_unique<Counted>(live);
        // The index is captured by value because the loop variable changes, and the flags by
        // reference so that later writes release an entry.
        list.retire(object, [&busy, i] { return busy[i]; });
    }
    // Entries 0 and 2 are idle and leave here; 1 and 3 are busy and stay. Each survivor must keep
    // its own test, or clearing busy[1] below would release the wrong one.
    list.expire(false);
    EXPECT_EQ(list.size(), 2);
    busy[1] = false;
    list.collectAndFree();
    EXPECT_EQ(list.size(), 1);
    busy[3] = false;
    list.collectAndFree();
    EXPECT_EQ(live, 0);
}

TEST(Retirer, DestroyingTheListFreesEverything)
{
    int live = 0;
    {
        ovra::RetireList list;
        auto object = std::make_unique<Counted>(live);
        // The test never lets go, which shows that destroying the list overrides it.
        list.retire(object, [] { return true; });
    }
    EXPECT_EQ(live, 0);
}

TEST(Retirer, CountingWhatIsDueFreesNothing)
{
    int live = 0;
    ovra::RenderCounters counters;
    ovra::RetireList list(&counters, 4000);
    bool held = true;
    auto timed = std::make_unique<Counted>(live);
    auto tested = std::make_unique<Counted>(live);
    list.retire(timed);
    list.retire(tested, [&held] { return held; });
    const auto now = ovra::RetireList::nowMs();

    EXPECT_EQ(list.countDue(now), 0) << "the retention has not passed";
    EXPECT_EQ(list.countDue(now + 4001), 1) << "the in-use test holds the second";
    // Entered after the first two retirements, so this render holds back just the third object.
    // The first is still counted as due.
    counters.enterRender();
    auto late = std::make_unique<Counted>(live);
    list.retire(late);
    EXPECT_EQ(list.countDue(now + 10000), 1) << "a render that could see the third is still inside its block";
    counters.exitRender();
    held = false;
    EXPECT_EQ(list.countDue(now + 10000), 3);
    EXPECT_EQ(live, 3);
    EXPECT_EQ(list.size(), 3);
    EXPECT_EQ(list.collect(now + 10000).size(), 3u);
}
