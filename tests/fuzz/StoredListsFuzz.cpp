// A store's list read part by part, as JSON (the pictures' index, the controller maps, the
// acknowledged devices, the library's open folders) and as XML (the known plug-ins, the presets).
// Whatever the bytes, reading ends; a text that reads whole leaves nothing out; what is kept,
// written again through the door, reads back whole and writes the same again; and every XML
// entry kept reads alone again once written through the door.
#include "FuzzSupport.h"

#include "platform/StoredListEntries.h"
#include "platform/Utf8Text.h"
#include "platform/WritableJson.h"
#include "platform/WritableText.h"
#include "platform/XmlText.h"

#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ovra::fuzz::initialise();
    // Stored texts reach the readers through the checked door from outside bytes.
    const auto text = ovra::platform::utf8TextFromBytes(data, size);
    if (!text)
        return 0;

    constexpr int depth = 32;
    constexpr std::int64_t bytes = std::int64_t{1} << 20;
    std::vector<ovra::platform::LeftOutJson> leftOut;
    const auto read = ovra::platform::parseJsonTextLeavingOut(*text, depth, bytes, 2, leftOut);
    if (ovra::platform::parseJsonText(*text, depth, bytes).has_value() && (!read.has_value() || !leftOut.empty()))
        __builtin_trap();
    if (read.has_value())
    {
        const auto written = ovra::platform::jsonText(*read, ovra::platform::JsonLayout::linesCrLf);
        if (!ovra::platform::checkedText(written).has_value())
            __builtin_trap();
        const auto back = ovra::platform::parseJsonText(written, depth + 2, bytes * 8);
        if (!back.has_value() || ovra::platform::jsonText(*back, ovra::platform::JsonLayout::linesCrLf) != written)
            __builtin_trap();
    }

    if (const auto parts = ovra::platform::xmlChildTexts(*text))
    {
        const auto list = ovra::platform::readXmlList(*text, parts->rootTag);
        if (list.root != nullptr)
            for (const auto* entry : list.root->getChildIterator())
                if (!entry->isTextElement() && ovra::platform::parseXmlText(ovra::platform::xmlText(*entry)) == nullptr)
                    __builtin_trap();
    }
    return 0;
}
