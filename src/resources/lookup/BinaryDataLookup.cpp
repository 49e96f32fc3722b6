#include "BinaryData.h"

#include <cstring>
#include <unordered_map>

namespace BinaryData
{
namespace
{
// The generated lookup finds a resource by the hash of its name alone; this map gives the name
// of the resource behind each pointer so that a hit can be checked against the name asked for.
const std::unordered_map<const char*, const char*>& namesByData()
{
    static const std::unordered_map<const char*, const char*> names = []
    {
        std::unordered_map<const char*, const char*> map;
        for (int i = 0; i < OvraEmbeddedResources::namedResourceListSize; ++i)
        {
            int size = 0;
            if (const char* data = OvraEmbeddedResources::getNamedResource(namedResourceList[i], size))
                map.emplace(data, namedResourceList[i]);
        }
        return map;
    }();
    return names;
}
} // namespace

const char* getNamedResource(const char* resourceName, int& sizeInBytes)
{
    sizeInBytes = 0;
    if (resourceName == nullptr || *resourceName == 0)
        return nullptr;
    int size = 0;
    const char* data = OvraEmbeddedResources::getNamedResource(resourceName, size);
    if (data == nullptr)
        return nullptr;
    const auto& names = namesByData();
    const auto found = names.find(data);
    if (found == names.end() || std::strcmp(found->second, resourceName) != 0)
        return nullptr;
    sizeInBytes = size;
    return data;
}

const char* getNamedResourceOriginalFilename(const char* resourceName)
{
    if (resourceName == nullptr)
        return nullptr;
    return OvraEmbeddedResources::getNamedResourceOriginalFilename(resourceName);
}
} // namespace BinaryData
