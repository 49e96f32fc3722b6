// The framework's X window system lives in this file alone: its headers bring the X library's
// macros, which the rest of the program keeps away from.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>

#include "plugin/PluginDisplay.h"
#include "processor/PluginProcessor.h"
#include "ui/kit/X11ErrorScope.h"

#include <cstring>
#include <type_traits>

// The plug-in is linked with the C library's getenv wrapped (src/plugin/CMakeLists.txt): every
// call from the plug-in's own code, the framework's among them, comes here; the host's calls and
// the X library's do not. Without a display named, the framework would connect to display 0, so
// it reads a name that opens none; the host's environment is never changed.
extern "C" char* __real_getenv(const char* name);
extern "C" char* __wrap_getenv(const char* name);

extern "C" char* __wrap_getenv(const char* name)
{
    char* value = __real_getenv(name);
    if (name != nullptr && std::strcmp(name, "DISPLAY") == 0 && (value == nullptr || *value == '\0'))
        return const_cast<char*>(ovra::plugin::noDisplayName);
    return value;
}

namespace ovra::plugin
{
namespace
{
// One of the framework's X library entries, replaced by one that makes the same call under the
// plug-in's error scope. The framework reaches the X library only through these entries, so
// every error the server sends on its connection arrives inside one of them.
template <auto entry, typename Function>
struct GuardedEntry;

template <auto entry, typename Result, typename... Arguments>
struct GuardedEntry<entry, Result (*)(Arguments...)>
{
    static inline Result (*original)(Arguments...) = nullptr;

    static Result call(Arguments... arguments)
    {
        const ui::x11::ErrorScope scope;
        return original(arguments...);
    }

    static void install(juce::X11Symbols& symbols)
    {
        // The entries are loaded again whenever the framework opens the display anew.
        if (symbols.*entry != &call)
        {
            original = symbols.*entry;
            symbols.*entry = &call;
        }
    }
};

template <auto... entries>
void guardEntries(juce::X11Symbols& symbols)
{
    (GuardedEntry<entries, std::remove_reference_t<decltype(symbols.*entries)>>::install(symbols), ...);
}

// Closing the connection: its errors still dropped, and then no longer the plug-in's (the next
// connection someone opens may have its address).
struct GuardedClose
{
    static inline int (*original)(::Display*) = nullptr;

    static int call(::Display* display)
    {
        int result = 0;
        {
            const ui::x11::ErrorScope scope;
            result = original(display);
        }
        ui::x11::unmarkOwnConnection(display);
        return result;
    }

    static void install(juce::X11Symbols& symbols)
    {
        if (symbols.xCloseDisplay != &call)
        {
            original = symbols.xCloseDisplay;
            symbols.xCloseDisplay = &call;
        }
    }
};

void guardAllEntries(juce::X11Symbols& s)
{
    using S = juce::X11Symbols;
    // Everything that sends a request or reads the connection; what only works on the client's
    // side (atoms' and images' helpers, contexts, key tables, the error handlers themselves) is
    // left as it is.
    guardEntries<&S::xChangeActivePointerGrab, &S::xChangeProperty, &S::xCheckTypedWindowEvent,
                 &S::xCheckWindowEvent, &S::xClearArea, &S::xConvertSelection, &S::xCreateColormap,
                 &S::xCreateFontCursor, &S::xCreateGC, &S::xCreatePixmap, &S::xCreatePixmapCursor,
                 &S::xCreatePixmapFromBitmapData, &S::xCreateWindow, &S::xDefineCursor, &S::xDeleteProperty,
                 &S::xDestroyWindow, &S::xEventsQueued, &S::xFlush, &S::xFreeCursor, &S::xFreeGC,
                 &S::xFreePixmap, &S::xGetAtomName, &S::xGetGeometry, &S::xGetImage, &S::xGetInputFocus,
                 &S::xGetModifierMapping, &S::xGetPointerMapping, &S::xGetSelectionOwner, &S::xGetWMHints,
                 &S::xGetWindowAttributes, &S::xGetWindowProperty, &S::xGrabPointer, &S::xGrabServer,
                 &S::xInstallColormap, &S::xInternAtom, &S::xListProperties, &S::xMapRaised, &S::xMapWindow,
                 &S::xMoveResizeWindow, &S::xNextEvent, &S::xPeekEvent, &S::xPending, &S::xPutImage,
                 &S::xQueryBestCursor, &S::xQueryExtension, &S::xQueryPointer, &S::xQueryTree,
                 &S::xRefreshKeyboardMapping, &S::xReparentWindow, &S::xResizeWindow, &S::xRestackWindows,
                 &S::xSelectInput, &S::xSendEvent, &S::xSetClassHint, &S::xSetInputFocus, &S::xSetSelectionOwner,
                 &S::xSetWMHints, &S::xSetWMIconName, &S::xSetWMName, &S::xSetWMNormalHints, &S::xSync,
                 &S::xSynchronize, &S::xTranslateCoordinates, &S::xUngrabPointer, &S::xUngrabServer,
                 &S::xUnmapWindow, &S::xWarpPointer>(s);
#if JUCE_USE_XCURSOR
    guardEntries<&S::xcursorImageLoadCursor>(s);
#endif
#if JUCE_USE_XINERAMA
    guardEntries<&S::xineramaIsActive, &S::xineramaQueryScreens>(s);
#endif
#if JUCE_USE_XRENDER
    guardEntries<&S::xRenderQueryVersion, &S::xRenderFindStandardFormat, &S::xRenderFindFormat,
                 &S::xRenderFindVisualFormat>(s);
#endif
#if JUCE_USE_XRANDR
    guardEntries<&S::xRRGetScreenResources, &S::xRRGetOutputInfo, &S::xRRGetCrtcInfo, &S::xRRGetOutputPrimary>(s);
#endif
#if JUCE_USE_XSHM
    guardEntries<&S::xShmAttach, &S::xShmCreateImage, &S::xShmDetach, &S::xShmPutImage, &S::xShmQueryVersion>(s);
#endif
    GuardedClose::install(s);
}
} // namespace

void guardFrameworkDisplay()
{
    auto* windows = juce::XWindowSystem::getInstance();
    auto* display = windows != nullptr ? windows->getDisplay() : nullptr;
    if (display == nullptr)
        return;
    ui::x11::markOwnConnection(display);
    guardAllEntries(*juce::X11Symbols::getInstance());
}

void closeDisplayWhileNoEditorIsOpen()
{
    auto* windows = juce::XWindowSystem::getInstanceWithoutCreating();
    if (windows == nullptr || windows->getDisplay() == nullptr || PluginProcessor::isAnyEditorOpen())
        return;
    juce::XWindowSystem::deleteInstance();
}
} // namespace ovra::plugin
