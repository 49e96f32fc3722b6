#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <initializer_list>
#include <utility>

namespace ovra::test
{
// A value tree node written in one expression: node(type, {{property, value}...}, {children...}).
inline juce::ValueTree node(const juce::Identifier& type,
                            std::initializer_list<std::pair<juce::Identifier, juce::var>> properties = {},
                            std::initializer_list<juce::ValueTree> children = {})
{
    juce::ValueTree tree(type);
    for (const auto& [name, value] : properties)
        tree.setProperty(name, value, nullptr);
    for (const auto& child : children)
        tree.appendChild(child, nullptr);
    return tree;
}
} // namespace ovra::test
