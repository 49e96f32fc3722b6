/*
 * Turns PNG or JPEG bytes in memory into an ARGB image, choosing the decoder by the leading bytes.
 * Both decoders read the header first and compare the size with maxPixels before they allocate any
 * pixels. An invalid image means failure, and the optional problem value says which kind. JPEG
 * errors come back by longjmp, which dictates how the JPEG functions are divided.
 */
#include "ui/kit/PictureDecoding.h"

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <vector>

#include <jpeglib.h>
#include <png.h>

namespace ovra::ui::appearance
{
namespace
{
bool startsWith(const void* data, size_t size, const unsigned char* signature, size_t length)
{
    // The size is compared first, so data shorter than the signature is never read past its end.
    return size >= length && std::memcmp(data, signature, length) == 0;
}

// Straight alpha from the libraries, premultiplied as the framework's ARGB images hold it.
void premultiply(juce::Image::BitmapData& bitmap)
{
    for (int y = 0; y < bitmap.height; ++y)
    {
        auto* p = bitmap.getLinePointer(y);
        for (int x = 0; x < bitmap.width; ++x, p += 4)
        {
            // Opaque pixels are unchanged by the scaling and are skipped. Adding 127 rounds to the
            // nearest value: 200 at alpha 128 gives 25727 / 255 = 100, and alpha 0 clears the
            // colour.
            const unsigned a = p[3];
            if (a == 255)
                continue;
            for (int c = 0; c < 3; ++c)
                p[c] = static_cast<juce::uint8>((p[c] * a + 127) / 255);
        }
    }
}

juce::Image decodePng(const void* data, size_t size, std::int64_t maxPixels)
{
    png_image image{};
    // The library refuses the structure unless the version is set before the first call.
    image.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_memory(&image, data, size) == 0)
        return {};
    // The width limit keeps four bytes per pixel within a signed 32-bit row size. It also comes
    // before the product, which therefore fits in 64 bits.
    if (image.width == 0 || image.height == 0 || image.width > 0x7fffffffu / 4u
        || static_cast<std::int64_t>(image.width) * static_cast<std::int64_t>(image.height) > maxPixels)
    {
        png_image_free(&image);
        return {};
    }
    image.format = PNG_FORMAT_BGRA; // the framework's ARGB pixels in memory on this machine
    // The pixels start uninitialised, which is fine because a successful read writes them all and
    // a failed one discards the image.
    juce::Image out(juce::Image::ARGB, static_cast<int>(image.width), static_cast<int>(image.height), false);
    bool ok = false;
    {
        // The inner scope ends the pixel access before the image is handed out.
        juce::Image::BitmapData bitmap(out, juce::Image::BitmapData::writeOnly);
        // For 8-bit formats the row stride counts bytes.
        ok = png_image_finish_read(&image, nullptr, bitmap.data, static_cast<png_int_32>(bitmap.lineStride), nullptr)
             != 0;
        if (ok)
            premultiply(bitmap);
    }
    png_image_free(&image);
    return ok ? out : juce::Image();
}

struct JpegErrors
{
    jpeg_error_mgr manager; // first: the library's pointer to it is a pointer to all of this
    jpeg_progress_mgr progress;
    std::jmp_buf jump;
    bool tooManyScans = false;
};

// The library requires that its error handler does not return. The value 1 makes the armed setjmp
// report non-zero, and the function that armed it returns false.
[[noreturn]] void leaveOnJpegError(j_common_ptr info)
{
    std::longjmp(reinterpret_cast<JpegErrors*>(info->err)->jump, 1);
}

// The library reports its progress at least once in every scan it reads: past the last one
// allowed, the decode leaves as on an error.
void stopPastTheLastScan(j_common_ptr info)
{
    if (reinterpret_cast<j_decompress_ptr>(info)->input_scan_number <= maxJpegScans)
        return;
    auto* errors = reinterpret_cast<JpegErrors*>(info->err);
    // Set before the jump, since this flag is all that later tells too many scans from any other
    // decode error.
    errors->tooManyScans = true;
    std::longjmp(errors->jump, 1);
}

// Replaces the default handler, which prints the library's messages to stderr.
void ignoreJpegMessage(j_common_ptr) {}

// The parts that call the library set their own jump point, so that an error returns here
// through frames that hold nothing with a destructor.
bool startJpeg(jpeg_decompress_struct& info, JpegErrors& errors, const void* data, size_t size)
{
    if (setjmp(errors.jump) != 0)
        return false;
    jpeg_mem_src(&info, static_cast<const unsigned char*>(data), static_cast<unsigned long>(size));
    jpeg_read_header(&info, TRUE);
    // Set after the header read, which fills in a default of its own. This format comes from
    // libjpeg-turbo and sets each alpha byte to 255, so JPEG pixels need no premultiplying.
    info.out_color_space = JCS_EXT_BGRA;
    // Makes the output size known before decompression starts, so decodeJpeg can check it before
    // allocating.
    jpeg_calc_output_dimensions(&info);
    return true;
}

bool readJpegRows(jpeg_decompress_struct& info, JpegErrors& errors, juce::uint8* pixels, int stride)
{
    // The jump point armed in startJpeg died when that function returned, so this one needs its
    // own.
    if (setjmp(errors.jump) != 0)
        return false;
    // For a file with several scans this call already reads them all, so the scan limit can take
    // effect here, before any row is delivered.
    jpeg_start_decompress(&info);
    while (info.output_scanline < info.output_height)
    {
        // The library advances output_scanline with each row read. Widening it before the
        // multiplication keeps the offset of a large image from overflowing.
        JSAMPROW row = pixels + static_cast<ptrdiff_t>(info.output_scanline) * stride;
        if (jpeg_read_scanlines(&info, &row, 1) != 1)
            return false;
    }
    jpeg_finish_decompress(&info);
    return true;
}

juce::Image decodeJpeg(const void* data, size_t size, std::int64_t maxPixels, PictureProblem& problem)
{
    jpeg_decompress_struct info{};
    JpegErrors errors{};
    // Fills in the default handlers, so the replacements have to follow it; the error manager must
    // also be in place before the decompressor is created.
    info.err = jpeg_std_error(&errors.manager);
    errors.manager.error_exit = leaveOnJpegError;
    errors.manager.output_message = ignoreJpegMessage;
    jpeg_create_decompress(&info);
    errors.progress.progress_monitor = stopPastTheLastScan;
    // Creating the decompressor clears the structure apart from a few fields such as err, so a
    // progress monitor attached earlier would be lost.
    info.progress = &errors.progress;

    juce::Image out;
    if (startJpeg(info, errors, data, size) && info.output_width > 0 && info.output_height > 0
        && info.output_width <= 65535u && info.output_height <= 65535u
        && static_cast<std::int64_t>(info.output_width) * static_cast<std::int64_t>(info.output_height) <= maxPixels)
    {
        juce::Image image(juce::Image::ARGB, static_cast<int>(info.output_width), static_cast<int>(info.output_height),
                          false);
        bool ok = false;
        {
            juce::Image::BitmapData bitmap(image, juce::Image::BitmapData::writeOnly);
            // The pixel layout is tested first, so rows of four bytes per pixel are not written
            // into an image with another stride.
            ok = bitmap.pixelStride == 4 && readJpegRows(info, errors, bitmap.data, bitmap.lineStride);
        }
        if (ok)
            out = image;
    }
    // Reached after success, refusal and error jumps alike, so the library's memory is released on
    // each path.
    jpeg_destroy_decompress(&info);
    if (errors.tooManyScans)
        problem = PictureProblem::tooManyScans;
    return out;
}
} // namespace

juce::Image decodePngOrJpeg(const void* data, size_t size, std::int64_t maxPixels, PictureProblem* problem)
{
    static constexpr unsigned char pngSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    static constexpr unsigned char jpegSignature[] = {0xff, 0xd8, 0xff};
    PictureProblem found = PictureProblem::none;
    juce::Image image;
    if (data != nullptr && startsWith(data, size, pngSignature, sizeof(pngSignature)))
        image = decodePng(data, size, maxPixels);
    else if (data != nullptr && startsWith(data, size, jpegSignature, sizeof(jpegSignature)))
        image = decodeJpeg(data, size, maxPixels, found);
    // Unknown formats, empty data, oversized pictures and damaged files all end up as unreadable;
    // just the scan limit keeps its own value.
    if (!image.isValid() && found == PictureProblem::none)
        found = PictureProblem::unreadable;
    if (problem != nullptr)
        *problem = found;
    return image;
}
} // namespace ovra::ui::appearance
