/*
 * Finds and replaces text that is not well-formed UTF-8 in strings, var values, ValueTrees and
 * XML. Detection goes through checkedText and repair through wellFormedText, which judge sequences
 * by the same rule. The value functions return their result, while the tree and XML ones change
 * their argument in place and report whether they did. xmlText takes a const element, so it
 * repairs a copy.
 */
#include "platform/WritableText.h"

#include "platform/Utf8Text.h"

namespace ovra::platform
{
bool isWritableText(const juce::String& text)
{
    return checkedText(text).has_value();
}

// The bytes 61 FF 62 become 61 EF BF BD 62: the bad byte turns into U+FFFD and its neighbours
// stay.
juce::String writableText(const juce::String& text)
{
    return wellFormedText(text);
}

juce::var writableValue(const juce::var& value)
{
    if (value.isString())
    {
        const auto text = value.toString();
        return isWritableText(text) ? value : juce::var(writableText(text));
    }
    if (const auto* array = value.getArray())
    {
        juce::Array<juce::var> items;
        items.ensureStorageAllocated(array->size());
        for (const auto& item : *array)
            items.add(writableValue(item));
        return items;
    }
    if (auto* object = value.getDynamicObject())
    {
        auto* copy = new juce::DynamicObject();
        // Owns the new object by reference count while its members are filled in.
        const juce::var kept(copy);
        for (const auto& member : object->getProperties())
            copy->setProperty(member.name, writableValue(member.value));
        return kept;
    }
    // Other kinds, such as numbers and binary data, pass through as they are.
    return value;
}

namespace
{
// Stops at the first bad string and copies nothing, whereas writableValue rebuilds every array and
// object it meets. Asking here first lets makeTreeWritable leave good properties untouched.
bool needsRepair(const juce::var& value)
{
    if (value.isString())
        return !isWritableText(value.toString());
    if (const auto* array = value.getArray())
    {
        for (const auto& item : *array)
            if (needsRepair(item))
                return true;
        return false;
    }
    if (auto* object = value.getDynamicObject())
    {
        for (const auto& member : object->getProperties())
            if (needsRepair(member.value))
                return true;
        return false;
    }
    return false;
}
} // namespace

bool makeTreeWritable(juce::ValueTree& tree)
{
    bool changed = false;
    for (int i = 0; i < tree.getNumProperties(); ++i)
    {
        const auto name = tree.getPropertyName(i);
        if (const auto& value = tree.getProperty(name); needsRepair(value))
        {
            // Setting a property that exists keeps the property count, so the loop's index stays
            // valid. With a null undo manager the repair is no undoable step.
            tree.setProperty(name, writableValue(value), nullptr);
            changed = true;
        }
    }
    for (int i = 0; i < tree.getNumChildren(); ++i)
    {
        // A ValueTree is a handle to shared data, so repairing this local one changes the child
        // inside the tree.
        auto child = tree.getChild(i);
        // The call stands before the ||: the other way round, the first repair would short-circuit
        // the rest and leave later children unrepaired.
        changed = makeTreeWritable(child) || changed;
    }
    return changed;
}

bool makeXmlWritable(juce::XmlElement& element)
{
    bool changed = false;
    if (element.isTextElement())
    {
        const auto text = element.getText();
        if (!isWritableText(text))
        {
            element.setText(writableText(text));
            changed = true;
        }
        return changed;
    }
    for (int i = 0; i < element.getNumAttributes(); ++i)
    {
        const auto& value = element.getAttributeValue(i);
        if (!isWritableText(value))
        {
            // Setting an attribute that is there keeps its place.
            element.setAttribute(element.getAttributeName(i), writableText(value));
            changed = true;
        }
    }
    for (auto* child : element.getChildIterator())
        changed = makeXmlWritable(*child) || changed;
    return changed;
}

namespace
{
bool holdsOnlyWritableText(const juce::XmlElement& element)
{
    if (element.isTextElement())
        return isWritableText(element.getText());
    for (int i = 0; i < element.getNumAttributes(); ++i)
        if (!isWritableText(element.getAttributeValue(i)))
            return false;
    for (const auto* child : element.getChildIterator())
        if (!holdsOnlyWritableText(*child))
            return false;
    return true;
}
} // namespace

juce::String xmlText(const juce::XmlElement& element, const juce::XmlElement::TextFormat& format)
{
    if (holdsOnlyWritableText(element))
        return element.toString(format);
    // The copy takes the attributes and children along, so the caller's element is not changed.
    juce::XmlElement copy(element);
    makeXmlWritable(copy);
    return copy.toString(format);
}
} // namespace ovra::platform
