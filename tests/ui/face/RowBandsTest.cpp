#include "ui/kit/RowBands.h"

#include "support/MessagePump.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <vector>

namespace
{
using ovra::ui::inRowBands;

// How often each row of `height` rows was handed to a band.
struct RowVisits
{
    explicit RowVisits(int height)
        : rows((size_t)height)
    {
    }
    void visit(int top, int bottom)
    {
        for (int y = top; y < bottom; ++y)
            ++rows[(size_t)y];
    }
    int rowsNotVisitedOnce() const
    {
        int count = 0;
        for (const auto& row : rows)
            count += row.load() == 1 ? 0 : 1;
        return count;
    }
    std::vector<std::atomic<int>> rows;
};

// The band workers end after a short idle limit while the test runs, and wait as usual after it.
struct ScopedIdleLimit
{
    explicit ScopedIdleLimit(std::chrono::milliseconds limit) { ovra::ui::setRowBandWorkerIdleLimit(limit); }
    ~ScopedIdleLimit() { ovra::ui::setRowBandWorkerIdleLimit(std::chrono::milliseconds(3000)); }
};
} // namespace

// A resize draws in bands many times a second: the workers are started once and kept, not a
// thread per band per drawing, and every row of every drawing is handed to one band exactly once.
TEST(RowBands, DrawingsInBandsOneAfterAnotherStartTheirWorkersOnce)
{
    struct Case
    {
        int height;
        int bands;
        int expectedBands;
    };
    const Case cases[] = {{1000, 4, 4}, {3, 4, 3}, {1, 4, 1}, {701, 2, 2}};
    const auto started = ovra::ui::rowBandThreadsStarted();
    for (int drawing = 0; drawing < 50; ++drawing)
        for (const auto& c : cases)
        {
            SCOPED_TRACE(juce::String(c.height) + " rows in " + juce::String(c.bands) + " bands");
            RowVisits visits(c.height);
            EXPECT_EQ(inRowBands(c.height, c.bands, [&visits](int top, int bottom) { visits.visit(top, bottom); }),
                      c.expectedBands);
            EXPECT_EQ(visits.rowsNotVisitedOnce(), 0);
        }
    EXPECT_LE(ovra::ui::rowBandThreadsStarted() - started, 3) << "at most one worker per band beyond the caller's";
}

// Bands drawn while every worker is busy (here: drawings in bands inside each band of another)
// are taken by their callers: every inner drawing completes, every row once.
TEST(RowBands, BandsNoWorkerComesToRunOnTheirCaller)
{
    constexpr int outer = 4;
    constexpr int inner = 1200;
    std::vector<std::unique_ptr<RowVisits>> visits;
    for (int band = 0; band < outer; ++band)
        visits.push_back(std::make_unique<RowVisits>(inner));
    inRowBands(outer, outer,
               [&visits](int top, int bottom)
               {
                   for (int band = top; band < bottom; ++band)
                       inRowBands(inner, 4, [&visits, band](int from, int to) { visits[(size_t)band]->visit(from, to); });
               });
    for (const auto& band : visits)
        EXPECT_EQ(band->rowsNotVisitedOnce(), 0);
}

// Workers idle for longer than the limit end; the next drawing in bands starts them again.
TEST(RowBands, IdleWorkersEndAndComeBackForTheNextDrawing)
{
    const ScopedIdleLimit limit(std::chrono::milliseconds(20));
    RowVisits first(400);
    inRowBands(400, 4, [&first](int top, int bottom) { first.visit(top, bottom); });
    EXPECT_EQ(first.rowsNotVisitedOnce(), 0);
    ASSERT_TRUE(ovra::test::waitUntil([] { return ovra::ui::rowBandWorkersRunning() == 0; }, 20000));
    const auto started = ovra::ui::rowBandThreadsStarted();
    RowVisits second(400);
    inRowBands(400, 4, [&second](int top, int bottom) { second.visit(top, bottom); });
    EXPECT_EQ(second.rowsNotVisitedOnce(), 0);
    EXPECT_EQ(ovra::ui::rowBandThreadsStarted() - started, 3);
}
