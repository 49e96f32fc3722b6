#pragma once

#include <juce_core/juce_core.h>

#include <vector>

namespace ovra::ui::libraryui
{
// One folder of the library browser's folder tree, built from the samples' tags paths
// ("Drums/Kicks"). A tags text is outside data: a damaged or hostile library may hold one path
// of hundreds of thousands of components. So nothing here recurses over the depth of the tree
// (building, sorting, walking and destroying use explicit stacks), and a node does not keep a
// copy of its path: it keeps the tidied tags text it came from and the length of its own prefix
// of it, which path() cuts on demand (a million-component path would otherwise store
// terabytes of prefixes). Nodes move but do not copy.
struct FolderNode
{
    juce::String name; // the folder's own name, one component of a tags path
    std::vector<FolderNode> children;

    // The components from the top down to this node, joined by "/" (for example Drums/Kicks).
    juce::String path() const;

    FolderNode() = default;
    FolderNode(juce::String nodeName, juce::String source, size_t pathBytes);
    ~FolderNode();
    FolderNode(FolderNode&&) noexcept = default;
    FolderNode& operator=(FolderNode&& other) noexcept;
    FolderNode(const FolderNode&) = delete;
    FolderNode& operator=(const FolderNode&) = delete;

private:
    juce::String mSource;  // a tidied tags text (no empty components) whose prefix is the path
    size_t mPathBytes = 0; // UTF-8 bytes of that prefix
};

// The tree of the tags values: each value split at every "/" (empty components skipped), one
// node per distinct component at its level (compared exactly), every level sorted by
// folderNameLess.
std::vector<FolderNode> buildFolderTree(const std::vector<juce::String>& tags);

// True when the text is the path of a node of the tree (at any level).
bool containsFolderPath(const std::vector<FolderNode>& nodes, const juce::String& path);

// The order of names within a level: without regard to case (code point by code point, both
// sides upper-cased), then by the exact code points.
bool folderNameLess(const juce::String& a, const juce::String& b);
} // namespace ovra::ui::libraryui
