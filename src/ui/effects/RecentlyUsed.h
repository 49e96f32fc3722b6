#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace ovra::ui::effectsview
{
// A few entries kept for reuse, the one used longest ago making room for a new one. An entry
// has a `std::uint64_t lastUse`. Message thread only.
template <typename Entry>
struct RecentlyUsed
{
    std::vector<Entry> entries;
    std::uint64_t uses = 0;

    // The first entry that matches, marked used; else the one make() builds, taking the place
    // of the least recently used once `kept` entries are held. The reference holds until the
    // next call.
    template <typename Matches, typename Make>
    Entry& find(std::size_t kept, Matches matches, Make make)
    {
        ++uses;
        for (auto& entry : entries)
            if (matches(entry))
            {
                entry.lastUse = uses;
                return entry;
            }
        if (!entries.empty() && entries.size() >= kept)
            entries.erase(std::min_element(entries.begin(), entries.end(),
                                           [](const Entry& a, const Entry& b) { return a.lastUse < b.lastUse; }));
        entries.push_back(make());
        entries.back().lastUse = uses;
        return entries.back();
    }
};
} // namespace ovra::ui::effectsview
