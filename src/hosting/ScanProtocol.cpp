/*
 * Turns scan and trial jobs into byte messages for a scanner child, and turns its answers back
 * into values. Requests are UTF-8 fields in a fixed order, each closed by a zero byte, while
 * replies are XML text. Each writer has a reader that relies on the same field positions or
 * attribute names, so the two must change together. The functions share no state, and readers
 * report malformed input through empty or failed results.
 */
#include "hosting/ScanProtocol.h"

#include "effects/Effect.h"
#include "platform/Utf8Text.h"
#include "platform/WritableText.h"
#include "platform/XmlText.h"

#include <array>
#include <cstring>

namespace ovra::scanprotocol
{
namespace
{
// Empty text still adds its zero byte, so the fields after it keep their positions.
void appendField(juce::MemoryBlock& message, const juce::String& text)
{
    const auto utf8 = text.toStdString();
    message.append(utf8.data(), utf8.size());
    const char zero = 0;
    message.append(&zero, 1);
}

std::optional<juce::XmlElement> rootOfReply(const juce::MemoryBlock& reply)
{
    const auto text = platform::utf8TextFromBytes(reply.getData(), reply.getSize());
    if (!text)
        return std::nullopt;
    auto xml = platform::parseXmlText(*text);
    if (xml == nullptr)
        return std::nullopt;
    return std::optional<juce::XmlElement>(std::move(*xml));
}
} // namespace

juce::MemoryBlock makeProcessIdMessage(juce::int64 processId)
{
    juce::MemoryBlock message(processIdTag, processIdTagLength);
    // Swaps only on a big-endian machine; id 258 goes out as the bytes 2, 1 and six zeros.
    const auto littleEndian = juce::ByteOrder::swapIfBigEndian((juce::uint64)processId);
    message.append(&littleEndian, sizeof(littleEndian));
    return message;
}

std::optional<juce::int64> readProcessIdMessage(const juce::MemoryBlock& message)
{
    // The size is compared first, so the tag comparison and the eight-byte copy stay inside the
    // message (11 + 8 = 19).
    if (message.getSize() != processIdMessageSize ||
        std::memcmp(message.getData(), processIdTag, processIdTagLength) != 0)
        return std::nullopt;
    juce::uint64 raw = 0;
    std::memcpy(&raw, static_cast<const char*>(message.getData()) + processIdTagLength, sizeof(raw));
    return (juce::int64)juce::ByteOrder::swapIfBigEndian(raw);
}

juce::MemoryBlock makeScanRequest(const juce::String& formatName, const juce::String& fileOrIdentifier)
{
    juce::MemoryBlock message;
    appendField(message, formatName);
    appendField(message, fileOrIdentifier);
    return message;
}

juce::MemoryBlock makeTrialRequest(const juce::String& formatName, const juce::String& fileOrIdentifier,
                                   const TrialSettings& settings)
{
    // Starting with a plain scan request keeps fields 0 and 1 the same for both kinds.
    auto message = makeScanRequest(formatName, fileOrIdentifier);
    appendField(message, trialField);
    appendField(message, juce::String(settings.sampleRate, 3));
    appendField(message, juce::String(settings.blockSize));
    appendField(message, settings.instrument ? "instrument" : "effect");
    appendField(message,
                platform::xmlText(*settings.description.createXml(), juce::XmlElement::TextFormat().singleLine()));
    appendField(message, settings.state.toBase64Encoding());
    // Written last, so leaving it out moves no other field.
    if (settings.editor)
        appendField(message, editorField);
    return message;
}

Request parseRequest(const juce::MemoryBlock& message)
{
    const auto* bytes = static_cast<const char*>(message.getData());
    const size_t size = message.getSize();
    // Two scan fields, the trial marker and up to six trial fields; those a message lacks stay
    // empty.
    std::array<juce::String, 9> fields;
    size_t start = 0;
    for (auto& field : fields)
    {
        if (start >= size)
            break;
        const void* nul = std::memchr(bytes + start, 0, size - start);
        const size_t end = nul != nullptr ? (size_t)(static_cast<const char*>(nul) - bytes) : size;
        field = platform::utf8TextFromBytes(bytes + start, end - start).value_or(juce::String());
        // Steps over the zero byte. "VST3", zero, "a", zero is 7 bytes: the fields end at 4 and 6,
        // then start is 7 and the loop stops. Without a last zero, start passes size and stops it
        // too.
        start = end + 1;
    }

    Request request;
    request.formatName = fields[0];
    request.fileOrIdentifier = fields[1];
    request.isTrial = fields[2] == trialField;
    if (!request.isTrial)
        return request;

    TrialSettings trial;
    trial.sampleRate = fields[3].getDoubleValue();
    trial.blockSize = fields[4].getIntValue();
    trial.instrument = fields[5] == "instrument";
    trial.editor = fields[8] == editorField;
    const auto xml = platform::parseXmlText(fields[6]);
    const bool rateOk = trial.sampleRate >= 1000.0 && trial.sampleRate <= 1536000.0;
    const bool blockOk = trial.blockSize >= 1 && trial.blockSize <= 65536;
    // Returning here leaves isTrial true and trial empty, which tells an unreadable trial from a
    // scan request. A missing number reads as 0 and fails its range.
    if (!rateOk || !blockOk || xml == nullptr || !trial.description.loadFromXml(*xml))
        return request;
    // JUCE encodes an empty block as "0.", so that text, like a missing field, means no state and
    // skips the decoder.
    if (fields[7].isNotEmpty() && fields[7] != "0." && !Effect::decodeStateText(fields[7], trial.state))
        return request;
    request.trial = std::move(trial);
    return request;
}

juce::String makeScanReply(const juce::OwnedArray<juce::PluginDescription>& found)
{
    // A plug-in's names are outside text (a VST3 class name is UTF-16 and may hold half of a
    // surrogate pair): written as they can be, or the whole reply would be refused.
    juce::XmlElement list("LIST");
    // Going backwards while prepending keeps the order of found without walking the child list for
    // each append. The list takes ownership of each released element.
    for (int i = found.size(); --i >= 0;)
        list.prependChildElement(found.getUnchecked(i)->createXml().release());
    return platform::xmlText(list);
}

void readScanReply(const juce::MemoryBlock& reply, juce::OwnedArray<juce::PluginDescription>& found)
{
    const auto root = rootOfReply(reply);
    if (!root)
        return;
    for (auto* element : root->getChildIterator())
    {
        juce::PluginDescription description;
        if (description.loadFromXml(*element))
            found.add(new juce::PluginDescription(description));
    }
}

juce::String makeTrialReply(bool ok, const juce::String& error)
{
    juce::XmlElement trial("TRIAL");
    trial.setAttribute("ok", ok ? 1 : 0);
    trial.setAttribute("error", error);
    return platform::xmlText(trial);
}

TrialReply readTrialReply(const juce::MemoryBlock& reply)
{
    TrialReply result;
    const auto root = rootOfReply(reply);
    if (!root || !root->hasTagName("TRIAL"))
    {
        result.error = "the scanner child gave no usable answer";
        return result;
    }
    // A missing or different value counts as failure.
    result.ok = root->getIntAttribute("ok", 0) == 1;
    result.error = root->getStringAttribute("error");
    return result;
}
} // namespace ovra::scanprotocol
