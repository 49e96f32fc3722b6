#include "hosting/KnownPluginTypes.h"

#include <functional>
#include <unordered_map>
#include <vector>

// The list's types are set whole through its own members below; their names and meaning are
// those of this version of the framework (see its juce_KnownPluginList.cpp).
static_assert(JUCE_MAJOR_VERSION == 7 && JUCE_MINOR_VERSION == 0 && JUCE_BUILDNUMBER == 5,
              "the known list's members are those of JUCE 7.0.5: check them against this version");

namespace ovra::hosted
{
namespace
{
// The framework's list offers no way to set its types but one addType at a time. Its array, the
// lock that guards it and its blacklist are reached through their member pointers, named in an
// explicit instantiation (where the language checks no access): what this file does with them is
// what addType and recreateFromXml do, under the same lock.
template <typename Tag, typename Tag::Type member>
struct KnownListMemberOf
{
    friend typename Tag::Type knownListMember(Tag) { return member; }
};

struct KnownListTypes
{
    using Type = juce::Array<juce::PluginDescription> juce::KnownPluginList::*;
    friend Type knownListMember(KnownListTypes);
};

struct KnownListTypesLock
{
    using Type = juce::CriticalSection juce::KnownPluginList::*;
    friend Type knownListMember(KnownListTypesLock);
};

struct KnownListBlacklist
{
    using Type = juce::StringArray juce::KnownPluginList::*;
    friend Type knownListMember(KnownListBlacklist);
};

template struct KnownListMemberOf<KnownListTypes, &juce::KnownPluginList::types>;
template struct KnownListMemberOf<KnownListBlacklist, &juce::KnownPluginList::blacklist>;
template struct KnownListMemberOf<KnownListTypesLock, &juce::KnownPluginList::typesArrayLock>;

// The key isDuplicateOf compares: two descriptions are duplicates exactly when their files or
// identifiers and both unique ids are equal. Kept in a hash table, so that finding a type's
// place costs the same however long the list is.
struct KnownTypeKeyHash
{
    size_t operator()(const juce::PluginDescription* type) const
    {
        auto hash = std::hash<juce::String>()(type->fileOrIdentifier);
        for (const int id : {type->deprecatedUid, type->uniqueId})
            hash ^= std::hash<int>()(id) + 0x9e3779b97f4a7c15ull + (hash << 6) + (hash >> 2);
        return hash;
    }
};

struct KnownTypeKeyEqual
{
    bool operator()(const juce::PluginDescription* a, const juce::PluginDescription* b) const
    {
        return a->fileOrIdentifier == b->fileOrIdentifier && a->deprecatedUid == b->deprecatedUid
               && a->uniqueId == b->uniqueId;
    }
};

// The place of each key in a list of types.
using KnownTypePlaces =
    std::unordered_map<const juce::PluginDescription*, size_t, KnownTypeKeyHash, KnownTypeKeyEqual>;

// Types arriving one by one: a key seen before overwrites its first place, a new one takes the
// next. The places point into `types`, which never grows past the reserve it was given.
class FirstPlaces
{
public:
    explicit FirstPlaces(size_t most)
    {
        mTypes.reserve(most);
        mPlaces.reserve(most);
    }

    // False when the key was there already.
    bool add(const juce::PluginDescription& type)
    {
        if (const auto at = mPlaces.find(&type); at != mPlaces.end())
        {
            mTypes[at->second] = type;
            return false;
        }
        mTypes.push_back(type);
        mPlaces.emplace(&mTypes.back(), mTypes.size() - 1);
        return true;
    }

    bool isEmpty() const noexcept { return mTypes.empty(); }
    size_t size() const noexcept { return mTypes.size(); }

    // The types as each of them would have gone first in turn: the last one first.
    void moveReversedInto(juce::Array<juce::PluginDescription>& list)
    {
        list.ensureStorageAllocated(list.size() + static_cast<int>(mTypes.size()));
        for (auto type = mTypes.rbegin(); type != mTypes.rend(); ++type)
            list.add(std::move(*type));
        mTypes.clear();
        mPlaces.clear();
    }

private:
    std::vector<juce::PluginDescription> mTypes;
    KnownTypePlaces mPlaces;
};
} // namespace

KnownPluginContent readKnownPluginsXml(const juce::XmlElement& xml, juce::StringArray* leftOut)
{
    KnownPluginContent content;
    if (!xml.hasTagName("KNOWNPLUGINS"))
        return content;
    FirstPlaces types(static_cast<size_t>(xml.getNumChildElements()));
    int place = 0;
    for (auto* element : xml.getChildIterator())
    {
        ++place;
        juce::PluginDescription type;
        if (element->hasTagName("BLACKLISTED"))
            content.blacklist.add(element->getStringAttribute("id"));
        else if (type.loadFromXml(*element))
            types.add(type);
        else if (leftOut != nullptr)
            leftOut->add("entry " + juce::String(place));
    }
    types.moveReversedInto(content.types);
    return content;
}

void replaceKnownPlugins(juce::KnownPluginList& list, KnownPluginContent content)
{
    bool changed = !content.types.isEmpty();
    {
        const juce::ScopedLock lock(list.*knownListMember(KnownListTypesLock{}));
        auto& types = list.*knownListMember(KnownListTypes{});
        changed = changed || !types.isEmpty();
        types.swapWith(content.types);
    }
    // The blacklist has no lock of its own: the framework reads and fills it unguarded too.
    auto& blacklist = list.*knownListMember(KnownListBlacklist{});
    changed = changed || !blacklist.isEmpty();
    blacklist.swapWith(content.blacklist);
    if (changed)
        list.sendChangeMessage();
}

int addKnownTypes(juce::KnownPluginList& list, const juce::Array<juce::PluginDescription>& found)
{
    if (found.isEmpty())
        return 0;
    int added = 0;
    {
        const juce::ScopedLock lock(list.*knownListMember(KnownListTypesLock{}));
        auto& types = list.*knownListMember(KnownListTypes{});
        KnownTypePlaces held;
        held.reserve(static_cast<size_t>(types.size()));
        for (int i = 0; i < types.size(); ++i)
            held.emplace(&types.getReference(i), static_cast<size_t>(i)); // the first of a key stays
        FirstPlaces fresh(static_cast<size_t>(found.size()));
        for (const auto& type : found)
        {
            if (const auto at = held.find(&type); at != held.end())
                types.getReference(static_cast<int>(at->second)) = type;
            else
                fresh.add(type);
        }
        if (fresh.isEmpty())
            return 0;
        added = static_cast<int>(fresh.size());
        juce::Array<juce::PluginDescription> merged;
        fresh.moveReversedInto(merged);
        for (auto& type : types)
            merged.add(std::move(type));
        types.swapWith(merged);
    }
    list.sendChangeMessage();
    return added;
}
} // namespace ovra::hosted
