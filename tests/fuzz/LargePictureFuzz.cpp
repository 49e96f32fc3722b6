// Pictures of more than a megapixel, as a user's own background or texture comes in: the size
// its header declares is checked, the picture is decoded within the catalogue's limits and
// imported (scaled down to the stored side, made opaque and written again), and the stored
// picture reads back within those limits. Smaller pictures are the ImageDimensions target's.
#include "FuzzSupport.h"

#include "ui/kit/ImageCatalogue.h"
#include "ui/kit/ImageDimensions.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using ovra::ui::appearance::ImageCatalogue;
    ovra::fuzz::initialise();
    const auto dimensions = ovra::ui::appearance::readImageDimensions(data, size);
    if (!dimensions || dimensions->width * dimensions->height <= (std::int64_t{1} << 20))
        return 0;
    const auto image = ovra::ui::appearance::decodeImageWithinLimits(data, size);
    if (!image.isValid())
        return 0;
    if (image.getWidth() > ImageCatalogue::maximumImageSide || image.getHeight() > ImageCatalogue::maximumImageSide
        || static_cast<std::int64_t>(image.getWidth()) * image.getHeight() > ImageCatalogue::maximumImagePixels)
        __builtin_trap();

    const auto folder = ovra::fuzz::scratchFolder().getChildFile("pictures");
    folder.deleteRecursively();
    folder.createDirectory();
    ImageCatalogue catalogue(folder, {{"stock", "Stock", nullptr, nullptr}}, "textures.json", "texture", true);
    juce::MemoryInputStream stream(data, size, false);
    const auto imported = catalogue.importImage(stream, "Large");
    if (!imported.ok)
        return 0; // a picture the decoder took once and not again, or a full disk
    const auto stored = catalogue.loadImage(imported.id);
    if (!stored.isValid()
        || std::max(stored.getWidth(), stored.getHeight()) > ImageCatalogue::maximumStoredSide)
        __builtin_trap();
    catalogue.removeCustomEntry(imported.id);
    return 0;
}
