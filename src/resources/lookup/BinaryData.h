#pragma once

// The program's embedded resources: every image, typeface, stock sound, room, click and the
// disk band, each as BinaryData::<name> with BinaryData::<name>Size, plus the two name lists.
#include <OvraEmbeddedResources.h>

namespace BinaryData
{
using namespace OvraEmbeddedResources;

// The bytes and size of the resource of that name; null and 0 for a name that is not in the
// table, for a null and for an empty name. Only the exact name finds a resource.
const char* getNamedResource(const char* resourceName, int& sizeInBytes);

// The file a resource was made from; null for a name that is not in the table.
const char* getNamedResourceOriginalFilename(const char* resourceName);
} // namespace BinaryData
