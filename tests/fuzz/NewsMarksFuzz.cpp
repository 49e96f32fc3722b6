// The read-marks file on any bytes, through the real store: at most 1024 valid ids, and what
// is written back reads back the same.
#include "FuzzSupport.h"

#include "framework/feeds/JuceNewsStore.h"
#include "framework/feeds/NewsFeedFormat.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ovra::fuzz::initialise();
    qoru::news::JuceNewsStore store(ovra::fuzz::scratchFolder(), "ovra");
    store.readMarksFile().replaceWithData(data, size);
    const auto ids = store.readMarks();
    if (ids.size() > qoru::news::JuceNewsStore::maxMarks)
        __builtin_trap();
    for (const auto& id : ids)
        if (!qoru::news::isValidNewsId(id))
            __builtin_trap();
    store.writeMarks(ids);
    if (store.readMarks() != ids)
        __builtin_trap();
    return 0;
}
