// Fuzz target: the connect acknowledgement file, read and then saved again.
#include "midi/MidiConnectAckStore.h"

#include "FuzzSupport.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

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
    for (const auto& name : acks.getAcknowledged())
        if (name.isEmpty() || !acks.isAcknowledged(name))
            std::abort();
    const auto before = acks.getAcknowledged();
    acks.acknowledge("Fuzz Device");
    ovra::MidiConnectAckStore reread(folder);
    // The names read before survive the save; a damaged file was moved aside, not lost.
    for (const auto& name : before)
        if (!reread.isAcknowledged(name))
            std::abort();
    if (!reread.isAcknowledged("Fuzz Device"))
        std::abort();
    return 0;
}
