// The picture header reader on any bytes: a size it reads is never negative, and a picture whose
// header declares more than the catalogue takes is refused without being decoded.
#include "FuzzSupport.h"

#include "ui/kit/ImageCatalogue.h"
#include "ui/kit/ImageDimensions.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using ovra::ui::appearance::ImageCatalogue;
    ovra::fuzz::initialise();
    const auto dimensions = ovra::ui::appearance::readImageDimensions(data, size);
    if (dimensions && (dimensions->width < 0 || dimensions->height < 0))
        __builtin_trap();
    const bool refused = !dimensions || dimensions->width <= 0 || dimensions->height <= 0
                         || dimensions->width > ImageCatalogue::maximumImageSide
                         || dimensions->height > ImageCatalogue::maximumImageSide
                         || dimensions->width * dimensions->height > ImageCatalogue::maximumImagePixels;
    if (refused)
    {
        if (ovra::ui::appearance::decodeImageWithinLimits(data, size).isValid())
            __builtin_trap();
        return 0;
    }
    // Small declared pictures are decoded too (large ones would only make the run slow).
    if (dimensions->width * dimensions->height <= (1 << 20))
    {
        const auto image = ovra::ui::appearance::decodeImageWithinLimits(data, size);
        if (image.isValid()
            && (image.getWidth() > ImageCatalogue::maximumImageSide || image.getHeight() > ImageCatalogue::maximumImageSide))
            __builtin_trap();
    }
    return 0;
}
