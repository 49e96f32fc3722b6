/*
 * Gathers the receipt hashes of the kept records into a set, so a hash shared by several appears
 * once and records without a receipt add nothing.
 */
#include "project/UnresolvedReceipts.h"

namespace ovra::project
{
std::set<juce::String> UnresolvedReceipts::receiptHashes() const
{
    std::set<juce::String> hashes;
    for (const auto& [key, entry] : pads)
        if (entry.receipt.has_value())
            hashes.insert(entry.receipt->hash);
    for (const auto& [key, base] : bases)
        if (base.receipt.has_value())
            hashes.insert(base.receipt->hash);
    return hashes;
}
} // namespace ovra::project
