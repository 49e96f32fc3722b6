/*
 * Turns a controller's mapping into JSON text and back. Writing walks the profile's routes and
 * bindings and replaces enumerated values and bit masks by words from shared tables; reading looks
 * the same words up again, so the order of a table links the file to the program's values. Reading
 * fails on two levels: an unusable document yields nothing, while a bad route or binding is
 * dropped and counted. Small field readers check presence, JSON type and range before a record is
 * built, and they keep no state between calls.
 */
#include "midi/MidiMappingFile.h"

#include "midi/UserJsonFile.h"

#include <cmath>
#include <limits>

namespace ovra
{
namespace
{
// The writer and the readers share these member names, so changing one changes both directions at
// once, and files saved under the old name then fail or lose that member.
const juce::Identifier vKey{"v"};
const juce::Identifier deviceKey{"device"};
const juce::Identifier routesKey{"routes"};
const juce::Identifier bindingsKey{"bindings"};
const juce::Identifier channelKey{"channel"};
const juce::Identifier kindKey{"kind"};
const juce::Identifier instrumentPadKey{"instrumentPad"};
const juce::Identifier thruKey{"thru"};
const juce::Identifier classKey{"class"};
const juce::Identifier numberKey{"number"};
const juce::Identifier modeKey{"mode"};
const juce::Identifier relativeKey{"relative"};
const juce::Identifier flagsKey{"flags"};
const juce::Identifier targetKey{"target"};
const juce::Identifier familyKey{"family"};
const juce::Identifier slotKey{"slot"};
const juce::Identifier instanceIdKey{"instanceId"};
const juce::Identifier paramKeyKey{"paramKey"};

juce::String wordOf(const juce::StringArray& words, int value)
{
    // The range check covers a value cast from an enum that has no entry in its table. The empty
    // word it gives matches no table entry, so valueOfWord answers -1 for it on the next read.
    return value >= 0 && value < words.size() ? words[value] : juce::String();
}

// The index of an exact word, or -1.
int valueOfWord(const juce::var& object, const juce::Identifier& key, const juce::StringArray& words)
{
    juce::String word;
    // A value that is no object, a missing member and a member that is no string all end as -1,
    // the same as an unknown word, so callers need a single check for a negative result.
    if (!readJsonString(object, key, word))
        return -1;
    // The comparison is case-sensitive: "PadTrigger" does not match "padTrigger".
    for (int i = 0; i < words.size(); ++i)
        if (words[i] == word)
            return i;
    return -1;
}

juce::var wordsOfMask(const juce::StringArray& words, uint8_t mask)
{
    // Mask 5 over the thru table gives ["notes", "realtime"], from bits 0 and 2. A set bit past
    // the end of the table has no word and is not written.
    juce::Array<juce::var> list;
    for (int bit = 0; bit < words.size(); ++bit)
        if ((mask & (1u << bit)) != 0)
            list.add(words[bit]);
    return list;
}

juce::var targetOf(const ControlAddress& address)
{
    // The var made from this pointer on return holds a counted reference, so the object needs no
    // delete.
    auto* target = new juce::DynamicObject();
    if (address.kind == ControlAddressKind::positionalSlot)
    {
        target->setProperty(kindKey, "positionalSlot");
        target->setProperty(familyKey, wordOf(controlFamilyWords(), static_cast<int>(address.family)));
        target->setProperty(slotKey, address.slot);
        return target;
    }
    // A kind other than the two known ones is written as an empty word. readControlAddress refuses
    // that, so such a binding is dropped on the next read.
    target->setProperty(kindKey, address.kind == ControlAddressKind::stableIdentity ? "stableIdentity" : "");
    target->setProperty(instanceIdKey, address.scope);
    target->setProperty(paramKeyKey, address.id);
    return target;
}

bool readRoute(const juce::var& element, RouteRecord& route)
{
    // The record is assigned only after every field has passed, so a false return leaves the
    // caller's route as it was.
    int channel = 0;
    const int kind = valueOfWord(element, kindKey, routeKindWords());
    if (!readJsonInt(element, channelKey, channel) || kind < 0)
        return false;
    uint8_t thru = 0;
    if (!readJsonFlags(element, thruKey, thruWords(), thru) || channel < 1 || channel > 16)
        return false;
    int pad = -1;
    // The reads above have already failed for anything but an object, so the pointer is not null
    // here. A missing member leaves the pad at -1, but one that is present must be a number: a
    // null refuses the route.
    if (element.getDynamicObject()->hasProperty(instrumentPadKey) &&
        !readJsonInt(element, instrumentPadKey, pad))
        return false;
    if (pad < -1 || pad > 127)
        return false;
    // No pad is -1 in the file and 0xFF in the record, and writeMappingJson makes the opposite
    // change. A pad of 5 stays 5 both ways.
    route = {channel, static_cast<RouteKind>(kind), static_cast<uint8_t>(pad < 0 ? 0xFF : pad), thru};
    return true;
}

bool readBinding(const juce::var& element, BindingRecord& binding)
{
    const int bindingClass = valueOfWord(element, classKey, bindingClassWords());
    const int mode = valueOfWord(element, modeKey, bindingModeWords());
    const int relative = valueOfWord(element, relativeKey, relativeEncodingWords());
    // All three words are required, the relative encoding too, even when the mode is not the
    // relative one.
    if (bindingClass < 0 || mode < 0 || relative < 0)
        return false;
    int channel = 0;
    int number = 0;
    uint8_t flags = 0;
    if (!readJsonInt(element, channelKey, channel) || !readJsonInt(element, numberKey, number) ||
        !readJsonFlags(element, flagsKey, bindingFlagWords(), flags) || channel < 1 || channel > 16)
        return false;
    // Numbered classes are held to 0..127. For the others the member must still be present and fit
    // 32 bits, but its value is kept as read.
    if (isNumberedClass(static_cast<BindingClass>(bindingClass)) && (number < 0 || number > 127))
        return false;
    ControlAddress target;
    // A missing target arrives here as an empty var, which readControlAddress refuses because it
    // is no object.
    if (!readControlAddress(element.getProperty(targetKey, {}), target))
        return false;
    binding = {
        static_cast<BindingClass>(bindingClass), channel, number, target, static_cast<BindingMode>(mode),
        static_cast<RelativeEncoding>(relative), flags};
    return true;
}

// Missing or null: an empty list; another value that is not an array: the document is unusable.
bool listOf(const juce::var& document, const juce::Identifier& key, const juce::Array<juce::var>*& list)
{
    list = nullptr;
    // The caller must already know that the document is an object. The list handed back belongs to
    // the document, so it must not be used after the document is gone.
    const auto& value = document.getDynamicObject()->getProperty(key);
    if (value.isVoid() || value.isUndefined())
        return true;
    list = value.getArray();
    return list != nullptr;
}
} // namespace

// In each of these tables a word's position is the enum value it is cast to and from, or the bit
// number of a flag. Inserting or reordering words without the same change to the values would give
// saved files another meaning, and renaming a word makes older files lose the entries that use it.
const juce::StringArray& routeKindWords()
{
    static const juce::StringArray words{"off", "padTrigger", "instrument", "controlBindings",
                                         "padTriggerAndControls"};
    return words;
}
const juce::StringArray& thruWords()
{
    // Positions are bits here: notes is 1, controllers 2 and realtime 4. Masks are uint8_t, so a
    // flag table has room for eight words.
    static const juce::StringArray words{"notes", "controllers", "realtime"};
    return words;
}
const juce::StringArray& bindingClassWords()
{
    static const juce::StringArray words{"note", "controlChange", "programChange", "channelPressure",
                                         "pitchBend"};
    return words;
}
const juce::StringArray& bindingModeWords()
{
    static const juce::StringArray words{"absolute7Bit", "absolute14Bit", "relative",
                                         "toggle",       "momentary",     "trigger"};
    return words;
}
const juce::StringArray& relativeEncodingWords()
{
    static const juce::StringArray words{"twosComplement", "signMagnitude", "binaryOffset"};
    return words;
}
const juce::StringArray& bindingFlagWords()
{
    // A binding with softTakeover and invert carries 1 | 4 = 5.
    static const juce::StringArray words{"softTakeover", "isLsbHalf", "invert"};
    return words;
}
const juce::StringArray& controlFamilyWords()
{
    // The position becomes the ControlFamily whose slot count limits the slot in
    // readControlAddress.
    static const juce::StringArray words{"button", "transport", "pad", "fader", "knob"};
    return words;
}

bool readJsonInt(const juce::var& object, const juce::Identifier& key, int& out)
{
    // The output is written only on success, which lets a caller preset a default and see it
    // unchanged after a failure.
    const auto* members = object.getDynamicObject();
    if (members == nullptr || !members->hasProperty(key))
        return false;
    const auto& value = members->getProperty(key);
    // A parsed number may be held as int, int64 or double. Booleans and strings are refused, not
    // converted.
    if (value.isInt())
    {
        out = static_cast<int>(value);
        return true;
    }
    // Both wider forms go through double so that one range check serves them: 12.9 becomes 12 and
    // passes, while 3000000000 fails.
    double number = 0.0;
    if (value.isInt64())
        number = static_cast<double>(static_cast<juce::int64>(value));
    else if (value.isDouble())
        number = std::trunc(static_cast<double>(value));
    else
        return false;
    // Beyond 32 bits the field fails rather than wrapping into range.
    if (!std::isfinite(number) || number < std::numeric_limits<int>::min() ||
        number > std::numeric_limits<int>::max())
        return false;
    out = static_cast<int>(number);
    return true;
}

bool readJsonString(const juce::var& object, const juce::Identifier& key, juce::String& out)
{
    const auto* members = object.getDynamicObject();
    // The type is checked before toString, which would otherwise turn a number into text and let
    // it pass as a name.
    if (members == nullptr || !members->hasProperty(key) || !members->getProperty(key).isString())
        return false;
    out = members->getProperty(key).toString();
    return true;
}

bool readJsonFlags(const juce::var& object, const juce::Identifier& key, const juce::StringArray& words,
                   uint8_t& mask)
{
    // The mask is cleared before the first check and filled word by word, so after a false return
    // it may hold part of the list and must not be used.
    mask = 0;
    const auto* members = object.getDynamicObject();
    if (members == nullptr)
        return false;
    const auto& value = members->getProperty(key);
    if (value.isVoid() || value.isUndefined())
        return true;
    const auto* list = value.getArray();
    if (list == nullptr)
        return false;
    for (const auto& element : *list)
    {
        if (!element.isString())
            return false;
        // One unknown word fails the whole list, and with it the route or binding. A repeated word
        // sets the same bit again and changes nothing.
        const int bit = words.indexOf(element.toString(), false);
        if (bit < 0 || words[bit] != element.toString())
            return false;
        mask = static_cast<uint8_t>(mask | (1u << bit));
    }
    return true;
}

bool readControlAddress(const juce::var& target, ControlAddress& out)
{
    juce::String kind;
    if (!readJsonString(target, kindKey, kind))
        return false;
    if (kind == "positionalSlot")
    {
        const int family = valueOfWord(target, familyKey, controlFamilyWords());
        int slot = -1;
        // The family is tested first because its cast value feeds positionalSlotCount. Valid slots
        // run from 0 to one below that count, and the preset of -1 is never accepted.
        if (family < 0 || !readJsonInt(target, slotKey, slot) || slot < 0 ||
            slot >= positionalSlotCount(static_cast<ControlFamily>(family)))
            return false;
        out = ControlAddress::positional(static_cast<ControlFamily>(family), slot);
        return true;
    }
    if (kind == "stableIdentity")
    {
        juce::String scope;
        juce::String id;
        // Both halves of a stable address are needed, and an empty one is refused like a missing
        // one.
        if (!readJsonString(target, instanceIdKey, scope) || !readJsonString(target, paramKeyKey, id) ||
            scope.isEmpty() || id.isEmpty())
            return false;
        out = ControlAddress::stable(scope, id);
        return true;
    }
    return false;
}

juce::String writeMappingJson(const MidiDeviceProfile& profile)
{
    // Entries keep the profile's order and are not validated here. The range checks lie with the
    // reader, so a record with a channel of 0 would be written and then dropped on reading.
    juce::Array<juce::var> routes;
    for (const auto& route : profile.routes)
    {
        auto* object = new juce::DynamicObject();
        object->setProperty(channelKey, route.channel);
        object->setProperty(kindKey, wordOf(routeKindWords(), static_cast<int>(route.kind)));
        object->setProperty(instrumentPadKey,
                            route.instrumentPad == 0xFF ? -1 : static_cast<int>(route.instrumentPad));
        object->setProperty(thruKey, wordsOfMask(thruWords(), route.thru));
        // The array's var now holds the counted reference that keeps the object alive.
        routes.add(object);
    }
    juce::Array<juce::var> bindings;
    for (const auto& binding : profile.bindings)
    {
        auto* object = new juce::DynamicObject();
        object->setProperty(classKey, wordOf(bindingClassWords(), static_cast<int>(binding.bindingClass)));
        object->setProperty(channelKey, binding.channel);
        object->setProperty(numberKey, binding.number);
        object->setProperty(modeKey, wordOf(bindingModeWords(), static_cast<int>(binding.mode)));
        object->setProperty(relativeKey, wordOf(relativeEncodingWords(), static_cast<int>(binding.relative)));
        object->setProperty(flagsKey, wordsOfMask(bindingFlagWords(), binding.flags));
        object->setProperty(targetKey, targetOf(binding.target));
        bindings.add(object);
    }
    auto* document = new juce::DynamicObject();
    // readMappingJson accepts this number alone, so raising it here needs a matching change there.
    document->setProperty(vKey, 1);
    document->setProperty(deviceKey, profile.device);
    document->setProperty(routesKey, routes);
    document->setProperty(bindingsKey, bindings);
    return userjson::write(juce::var(document));
}

std::optional<MappingReadResult> readMappingJson(const juce::String& text)
{
    if (text.trim().isEmpty())
        return std::nullopt;
    // Read part by part: a route or binding that is no JSON the reader takes is left out and
    // counted like one that fails its checks, and the others stay.
    std::vector<platform::LeftOutJson> leftOut;
    const auto parsed = userjson::parseLeavingOut(text, "MidiMaps", 2, leftOut);
    if (!parsed.has_value() || parsed->getDynamicObject() == nullptr)
        return std::nullopt;
    const auto& document = *parsed;
    int version = 0;
    MappingReadResult result;
    // Counting starts with the parts the parser left out, so the total covers those as well as the
    // entries refused below. MidiMappingStore takes any count above 0 as a file that did not read
    // whole.
    result.skipped = static_cast<int32_t>(leftOut.size());
    if (!readJsonInt(document, vKey, version) || version != 1 ||
        !readJsonString(document, deviceKey, result.profile.device) || result.profile.device.isEmpty())
        return std::nullopt;
    const juce::Array<juce::var>* bindings = nullptr;
    const juce::Array<juce::var>* routes = nullptr;
    // Both lists are checked before an entry is read, so a wrong type in either one rejects the
    // document even when the other is fine.
    if (!listOf(document, bindingsKey, bindings) || !listOf(document, routesKey, routes))
        return std::nullopt;
    // Of three bindings with one on channel 17, two are kept and the count grows by 1. An element
    // that is no object is counted the same way.
    if (bindings != nullptr)
        for (const auto& element : *bindings)
        {
            BindingRecord binding;
            if (element.getDynamicObject() != nullptr && readBinding(element, binding))
                result.profile.bindings.push_back(binding);
            else
                ++result.skipped;
        }
    if (routes != nullptr)
        for (const auto& element : *routes)
        {
            RouteRecord route;
            if (element.getDynamicObject() != nullptr && readRoute(element, route))
                result.profile.routes.push_back(route);
            else
                ++result.skipped;
        }
    // A document with no routes and no bindings is still a result, not a failure.
    return result;
}
} // namespace ovra
