// Fuzz target: the connect acknowledgement file, read and then saved again.
#include "midi/MidiConnectAckStore.h"

#include "FuzzSupport.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <set>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ovra::fuzz::initialise();
    const auto folder = ovra::fuzz::scratchFolder().getChildFile("ack");
    folder.deleteRecursively();
    folder.createDirectory();
    const auto file = folder.getChildFile(ovra::MidiConnectAckStore::fileName);
    if (!file.replaceWithData(data, size))
        return 0;
    ovra::MidiConnectAckStore acks(folder);
    // Membership through a set: the store's own lookup walks its list, and a check of every name
    // with it would make this harness, not the reader, quadratic in the input.
    const auto& read = acks.getAcknowledged();
    for (const auto& name : read)
        if (name.isEmpty())
            std::abort();
    if (!read.isEmpty() && (!acks.isAcknowledged(read[0]) || !acks.isAcknowledged(read[read.size() - 1])))
        std::abort();
    const auto before = read;
    acks.acknowledge("Fuzz Device");
    ovra::MidiConnectAckStore reread(folder);
    const std::set<juce::String> after(reread.getAcknowledged().begin(), reread.getAcknowledged().end());
    // The names read before survive the save; a damaged file was moved aside, not lost.
    for (const auto& name : before)
        if (after.count(name) == 0)
            std::abort();
    if (!reread.isAcknowledged("Fuzz Device"))
        std::abort();
    return 0;
}
