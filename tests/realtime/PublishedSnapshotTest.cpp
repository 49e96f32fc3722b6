/*
 * Checks when a replaced table is freed. Publishing shows readers the new table at once and passes
 * the old one to the Retirer, whose freeDue() frees it only when nothing holds it any more. The
 * hold is an open render in one test and a callback in the other.
 */
#include "realtime/PublishedSnapshot.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// Notes its own destruction.
struct Table
{
    Table(std::vector<int>& freedLog, int tableId)
        : freed(freedLog)
        , id(tableId)
    {
    }
    ~Table() { freed.push_back(id); }
    std::vector<int>& freed;
    int id;
};
} // namespace

TEST(PublishedSnapshot, TheOldTableOutlivesEveryRenderThatCouldHoldIt)
{
    // Declared first because tables write to it when destroyed, and table 2 is still published
    // when the test ends.
    std::vector<int> freed;
    ovra::RenderCounters counters;
    ovra::Retirer retirer(&counters, 0);
    ovra::PublishedSnapshot<Table> snapshot(retirer);
    EXPECT_EQ(snapshot.read(), nullptr);

    snapshot.publish(std::make_unique<Table>(freed, 1));
    counters.enterRender();
    const Table* held = snapshot.read(); // a render holds table 1
    ASSERT_EQ(held->id, 1);

    snapshot.publish(std::make_unique<Table>(freed, 2));
    EXPECT_EQ(snapshot.read()->id, 2);
    EXPECT_EQ(snapshot.current()->id, 2);
    EXPECT_EQ(retirer.freeDue(ovra::Retirer::nowMs() + 1), 0) << "the render is still in its block";
    EXPECT_EQ(held->id, 1);

    // The same freeDue() call gave 0 before this line and gives 1 after it, so the open render was
    // what held table 1.
    counters.exitRender();
    EXPECT_EQ(retirer.freeDue(ovra::Retirer::nowMs() + 1), 1);
    EXPECT_EQ(freed, std::vector<int>{1});
}

TEST(PublishedSnapshot, UnpublishingRetiresTheTableAndAnInUseTestHoldsIt)
{
    std::vector<int> freed;
    ovra::Retirer retirer(nullptr, 0);
    ovra::PublishedSnapshot<Table> snapshot(retirer);
    snapshot.publish(std::make_unique<Table>(freed, 1));
    bool inUse = true;
    // Publishing null leaves readers with nothing at once. The callback captures `inUse` by
    // reference, so the later change to false is what releases the table.
    snapshot.publish(nullptr, [&inUse] { return inUse; });
    EXPECT_EQ(snapshot.read(), nullptr);
    EXPECT_EQ(retirer.freeDue(ovra::Retirer::nowMs() + 1), 0);
    inUse = false;
    EXPECT_EQ(retirer.freeDue(ovra::Retirer::nowMs() + 1), 1);
    EXPECT_EQ(freed, std::vector<int>{1});
}
