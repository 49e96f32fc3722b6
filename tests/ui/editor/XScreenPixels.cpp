/*
 * Finds where a component's native window lies on the root window, then copies that area of the
 * root pixel by pixel into an image. It uses an X connection of its own, and any step that fails
 * gives a null image.
 */
#include "XScreenPixels.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <mutex>

namespace ovra::test::xscreen
{
namespace
{
// Opened once, on the display named by DISPLAY; a failed attempt is kept as null and not repeated.
Display* screenDisplay()
{
    static std::once_flag once;
    static Display* display = nullptr;
    std::call_once(once, [] { display = XOpenDisplay(nullptr); });
    return display;
}
} // namespace

juce::Image grab(juce::Component& onDesktop)
{
    auto* display = screenDisplay();
    auto* peer = onDesktop.getPeer();
    if (display == nullptr || peer == nullptr)
        return {};

    XSync(display, False);

    const auto window = (Window)peer->getNativeHandle();
    const auto root = DefaultRootWindow(display);
    XWindowAttributes attributes{};
    if (XGetWindowAttributes(display, window, &attributes) == 0)
        return {};
    int x = 0, y = 0;
    Window child = 0;
    // Turns the window's corner into root coordinates, since the image is read from the root.
    XTranslateCoordinates(display, window, root, 0, 0, &x, &y, &child);

    auto* pixels = XGetImage(display, root, x, y, (unsigned int)attributes.width,
                             (unsigned int)attributes.height, AllPlanes, ZPixmap);
    if (pixels == nullptr)
        return {};
    juce::Image image(juce::Image::RGB, attributes.width, attributes.height, false);
    for (int py = 0; py < attributes.height; ++py)
        for (int px = 0; px < attributes.width; ++px)
        {
            // The value is read as 0xRRGGBB: 0x2796dd gives red 0x27, green 0x96 and blue 0xdd.
            const auto value = XGetPixel(pixels, px, py);
            image.setPixelAt(px, py,
                             juce::Colour((juce::uint8)((value >> 16) & 0xff),
                                          (juce::uint8)((value >> 8) & 0xff), (juce::uint8)(value & 0xff)));
        }
    XDestroyImage(pixels);
    return image;
}
} // namespace ovra::test::xscreen
