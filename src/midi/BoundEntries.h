#pragma once

#include "midi/CompiledBindingTable.h"

namespace ovra
{
// Calls visit(location, entry) for every bound entry of the slot in the table, in the table's
// location order (class, channel, number). Message thread.
template <typename Visit>
void forEachBoundEntryOfSlot(const CompiledBindingTable& table, int slot, Visit&& visit)
{
    CompiledBindingTable::forEachLocationOfSlot(slot,
                                                [&](const BindingLocation& location)
                                                {
                                                    const auto entry = table.entryAt(location);
                                                    if (CompiledBindingTable::isBound(entry))
                                                        visit(location, entry);
                                                });
}
} // namespace ovra
