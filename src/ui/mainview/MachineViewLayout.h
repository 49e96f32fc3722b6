#pragma once

#include <juce_graphics/juce_graphics.h>

// The arithmetic of the main view's arrangement: the machine drawn at a fixed design size and
// scaled uniformly into the space beside the side panel, the strips around it, the full-screen
// views and the browsers. Plain functions, so that tests check them without a window.
namespace ovra::ui::mainview
{
// Design sizes of the drawn machine: the fit uses the exact width, the area the rounded one.
inline constexpr float machineFitWidth = 1117.4f;
inline constexpr int machineWidth = 1117;
inline constexpr int machineHeight = 839;
inline constexpr int headerHeight = 43;
inline constexpr int footerHeight = 42;
inline constexpr int launcherWidth = 188;
inline constexpr float launcherReserve = 188.018f;
inline constexpr int launcherGap = 12;
// The smallest size at which the full-screen views lay themselves out; a window narrower or lower
// than this shows them laid out at a larger size and scaled down, still filling the window.
inline constexpr int fullScreenMinWidth = 600;
inline constexpr int fullScreenMinHeight = 600;
// The mixer desk's header, and the toolbars of the sequencer, the waveform editor and the song
// timeline, need this width: narrower windows show those views scaled to their width.
inline constexpr int mixerDeskMinWidth = 894;
inline constexpr int toolbarViewMinWidth = 894;
inline constexpr int browserMinWidth = 200;
// The machine keeps this much of the view's background to its right, above and below it, so that
// its bezel shows whole and the window's resize corner never lies over it.
inline constexpr int machineMargin = 18;

// The proportions of the four border strips: across / along their side. A strip without an
// image (or one of zero size) has ratio 0.
struct StripRatios
{
    float top = 0.0f;
    float bottom = 0.0f;
    float left = 0.0f;
    float right = 0.0f;
};

struct StripInsets
{
    float left = 0.0f;
    float top = 0.0f;
    float right = 0.0f;
    float bottom = 0.0f;
};

// Thickness of each strip around a machine rectangle of w x h, each strip keeping its image's
// proportions along the whole outer edge.
StripInsets frameStripInsets(const StripRatios& ratios, float w, float h);

// The width of a browser side panel for the requested width in a view `viewWidth` wide.
int browserPanelWidth(int requested, int viewWidth);

// The width a browser side panel takes in a view W x H, so that the machine beside it stays
// readable: the requested width within the limits of browserPanelWidth, and at most what the
// machine leaves free when it sits beside the launcher or a quarter of the view's width,
// whichever is more (never below the browser's minimum). Upright the machine's column holds the
// panel, so only the quarter counts.
int sidePanelWidth(int requested, int viewWidth, int viewHeight, bool portrait);

// Which side panel shows: 0 none (a full-screen view covers the screen), 1 launcher, 2 plug-in
// browser, 3 library browser.
int sidePanelMode(bool fullScreenShowing, bool libraryShown, bool pluginBrowserShown);

struct MachineFit
{
    float scale = 1.0f;
    // Where the machine area's design origin lands in the view.
    juce::Point<float> origin;
    juce::Rectangle<float> machineBounds;
};

// Places the machine (with its strips) in a view W x H beside the side panel: against a browser
// of `panelWidth` when one shows (panelWidth > 0), else centred right of the launcher; either
// way inside the margin.
MachineFit fitMachine(const StripRatios& ratios, int viewWidth, int viewHeight, int panelWidth);

// The upright arrangement. The face takes its portrait layout at a design size between the
// minimum and maximum below, and is scaled uniformly with a column at its left that holds the
// portrait numpad (at its top, while it shows) and the launcher (in the rest). The column is as
// wide as the numpad, so the numpad never lies over the machine.
inline constexpr int portraitFaceMinWidth = 600;
inline constexpr int portraitFaceMaxWidth = 760;
inline constexpr int portraitMinHeight = 1025; // header, the faceplate's portrait minimum, footer
inline constexpr int portraitMaxHeight = 1300;
inline constexpr int portraitColumnWidth = 264;
inline constexpr int portraitNumpadHeight = 396;
inline constexpr int portraitGap = 12;

struct PortraitFit
{
    float scale = 1.0f;
    // The machine area's design size and where its origin lands in the view.
    int designWidth = portraitFaceMinWidth;
    int designHeight = portraitMinHeight;
    juce::Point<float> origin;
    juce::Rectangle<float> machineBounds;
    // The numpad and launcher column, in view coordinates.
    juce::Rectangle<float> column;
};

// Places the upright machine and its column in a view W x H, inside the margin, centred. A
// browser side panel (`panelWidth` > 0, in view pixels) takes the column's place below the
// numpad: the column is then at least that wide, and the machine keeps the rest.
PortraitFit fitPortrait(int viewWidth, int viewHeight, int panelWidth);

// Bounds and transform of a full-screen view: the whole view, landscape or upright, when it is at
// least the view's minimum size (minWidth x fullScreenMinHeight); else the view laid out as large as the window at the scale that
// brings it to that minimum, scaled down uniformly so that it still covers the whole window.
struct ScaledPlacement
{
    juce::Rectangle<int> bounds;
    juce::AffineTransform transform;
    float scale = 1.0f;
};
ScaledPlacement fullScreenPlacement(int viewWidth, int viewHeight, int minWidth = fullScreenMinWidth);
// The mixer desk's placement: it scales its console to any size itself, so it takes the view's
// whole area; only its header needs mixerDeskMinWidth, so a narrower view (upright) holds a desk
// that wide scaled down to its width and as tall as the view at that scale.
ScaledPlacement mixerDeskPlacement(int viewWidth, int viewHeight);

// The mix volume knob's position (0..127) for a linear master gain: 64 at unity, 127 at +12 dB.
int mixKnobFromGain(float gain);
} // namespace ovra::ui::mainview
