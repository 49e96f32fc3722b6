#include "ui/library/LibraryFolderTree.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <unordered_map>
#include <utility>

namespace ovra::ui::libraryui
{
namespace
{
// Takes a level apart node by node so that destroying a deep tree never recurses: every node
// that dies here has already given its children to the pending list.
void dismantleFolderLevel(std::vector<FolderNode>& level)
{
    if (level.empty())
        return;
    std::vector<FolderNode> pending;
    pending.reserve(level.size());
    for (auto& node : level)
        pending.push_back(std::move(node));
    level.clear();
    while (!pending.empty())
    {
        FolderNode last = std::move(pending.back());
        pending.pop_back();
        for (auto& child : last.children)
            pending.push_back(std::move(child));
        last.children.clear();
    }
}

// A node of the tree while it is built: nodes live in one list, children by index, and a child
// is always stored after its parent.
struct FolderBuildNode
{
    juce::String name;
    juce::String source;
    size_t pathBytes = 0;
    std::vector<size_t> children;
};

struct FolderChildKey
{
    size_t parent;
    juce::String name;
    bool operator==(const FolderChildKey& other) const { return parent == other.parent && name == other.name; }
};

struct FolderChildKeyHash
{
    size_t operator()(const FolderChildKey& key) const noexcept
    {
        return std::hash<juce::String>()(key.name) * 31u + key.parent;
    }
};

constexpr size_t noFolderParent = static_cast<size_t>(-1);

// The bytes a text holds. (The framework's own count re-encodes each decoded character, which
// differs from the stored bytes for a malformed sequence.)
size_t storedBytesOf(const juce::String& text)
{
    return std::strlen(text.toRawUTF8());
}

// The byte ranges of the non-empty components of a UTF-8 text split at "/".
std::vector<std::pair<size_t, size_t>> folderComponents(const char* bytes, size_t length)
{
    std::vector<std::pair<size_t, size_t>> parts;
    size_t start = 0;
    for (size_t i = 0; i <= length; ++i)
        if (i == length || bytes[i] == '/')
        {
            if (i > start)
                parts.emplace_back(start, i);
            start = i + 1;
        }
    return parts;
}
} // namespace

FolderNode::FolderNode(juce::String nodeName, juce::String source, size_t pathBytes)
    : name(std::move(nodeName))
    , mSource(std::move(source))
    , mPathBytes(pathBytes)
{
}

FolderNode::~FolderNode()
{
    dismantleFolderLevel(children);
}

FolderNode& FolderNode::operator=(FolderNode&& other) noexcept
{
    if (this != &other)
    {
        dismantleFolderLevel(children);
        name = std::move(other.name);
        children = std::move(other.children);
        mSource = std::move(other.mSource);
        mPathBytes = other.mPathBytes;
    }
    return *this;
}

juce::String FolderNode::path() const
{
    const auto* start = mSource.toRawUTF8();
    const size_t available = storedBytesOf(mSource);
    const size_t bytes = std::min(mPathBytes, available);
    return juce::String(juce::CharPointer_UTF8(start), juce::CharPointer_UTF8(start + bytes));
}

bool folderNameLess(const juce::String& a, const juce::String& b)
{
    if (const int folded = a.compareIgnoreCase(b); folded != 0)
        return folded < 0;
    return a.compare(b) < 0;
}

std::vector<FolderNode> buildFolderTree(const std::vector<juce::String>& tags)
{
    std::vector<FolderBuildNode> nodes;
    std::vector<size_t> roots;
    std::unordered_map<FolderChildKey, size_t, FolderChildKeyHash> index;

    for (const auto& value : tags)
    {
        const auto* raw = value.toRawUTF8();
        const size_t length = storedBytesOf(value);
        const auto parts = folderComponents(raw, length);
        if (parts.empty())
            continue;

        // The tidied text (components joined by single slashes): the value itself unless it has
        // empty components. Every node's path is a prefix of it.
        size_t tidyBytes = parts.size() - 1;
        for (const auto& [from, to] : parts)
            tidyBytes += to - from;
        juce::String tidy = value;
        if (tidyBytes != length)
        {
            juce::MemoryOutputStream joined(tidyBytes + 1);
            for (size_t i = 0; i < parts.size(); ++i)
            {
                if (i > 0)
                    joined.writeByte('/');
                joined.write(raw + parts[i].first, parts[i].second - parts[i].first);
            }
            tidy = joined.toUTF8();
        }

        size_t parent = noFolderParent;
        size_t pathBytes = 0;
        for (size_t i = 0; i < parts.size(); ++i)
        {
            const size_t componentBytes = parts[i].second - parts[i].first;
            pathBytes += (i > 0 ? 1 : 0) + componentBytes;
            auto component = juce::String::fromUTF8(raw + parts[i].first, static_cast<int>(componentBytes));
            FolderChildKey key{parent, component};
            if (const auto found = index.find(key); found != index.end())
            {
                parent = found->second;
                continue;
            }
            const size_t created = nodes.size();
            nodes.push_back({std::move(component), tidy, pathBytes, {}});
            (parent == noFolderParent ? roots : nodes[parent].children).push_back(created);
            index.emplace(std::move(key), created);
            parent = created;
        }
    }
    index.clear();

    const auto byName = [&nodes](size_t a, size_t b) { return folderNameLess(nodes[a].name, nodes[b].name); };
    std::sort(roots.begin(), roots.end(), byName);
    for (auto& node : nodes)
        std::sort(node.children.begin(), node.children.end(), byName);

    // Children come after their parents: building from the back gives every node its finished
    // children before its parent takes it.
    std::vector<FolderNode> built(nodes.size());
    for (size_t i = nodes.size(); i-- > 0;)
    {
        auto& source = nodes[i];
        FolderNode node(std::move(source.name), std::move(source.source), source.pathBytes);
        node.children.reserve(source.children.size());
        for (const size_t child : source.children)
            node.children.push_back(std::move(built[child]));
        built[i] = std::move(node);
    }
    std::vector<FolderNode> top;
    top.reserve(roots.size());
    for (const size_t root : roots)
        top.push_back(std::move(built[root]));
    return top;
}

bool containsFolderPath(const std::vector<FolderNode>& nodes, const juce::String& path)
{
    const auto* raw = path.toRawUTF8();
    const size_t length = storedBytesOf(path);
    if (length == 0)
        return false;
    const std::vector<FolderNode>* level = &nodes;
    size_t start = 0;
    for (size_t i = 0; i <= length; ++i)
    {
        if (i < length && raw[i] != '/')
            continue;
        if (i == start)
            return false; // an empty component is in no path of the tree
        const auto component = juce::String::fromUTF8(raw + start, static_cast<int>(i - start));
        const auto found =
            std::lower_bound(level->begin(), level->end(), component,
                             [](const FolderNode& node, const juce::String& name)
                             { return folderNameLess(node.name, name); });
        if (found == level->end() || found->name != component)
            return false;
        level = &found->children;
        start = i + 1;
    }
    return true;
}
} // namespace ovra::ui::libraryui
