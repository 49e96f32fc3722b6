#pragma once

#include "realtime/Retirer.h"

#include <cstdint>
#include <vector>

namespace ovra
{
// Every retirer of one engine, for the one housekeeping pass that counts and frees what is
// due in all of them. The retirers are not owned and must outlive the set. Message thread.
class RetirerSet
{
public:
    void add(Retirer& retirer) { mRetirers.push_back(&retirer); }

    int countDue(uint64_t now) const
    {
        int count = 0;
        for (const auto* retirer : mRetirers)
            count += retirer->countDue(now);
        return count;
    }

    // Frees what is due in every retirer; returns how many objects went.
    int freeDue(uint64_t now)
    {
        int freed = 0;
        for (auto* retirer : mRetirers)
            freed += retirer->freeDue(now);
        return freed;
    }

    // Objects waiting in all retirers together.
    int size() const
    {
        int count = 0;
        for (const auto* retirer : mRetirers)
            count += retirer->size();
        return count;
    }

    int numRetirers() const noexcept { return static_cast<int>(mRetirers.size()); }

private:
    std::vector<Retirer*> mRetirers;
};
} // namespace ovra
