// The editor's surface: bands from the top (header, toolbar, canvas, overview, bottom row), the
// rectangles of the drawn controls and the bounds of the child components.
#include "ui/waveform/WaveformSurfaceLayout.h"

#include "ui/kit/MachineAssets.h"
#include "ui/waveform/WaveformToolButton.h"

#include <algorithm>
#include <cmath>

namespace ovra::ui::waveform
{
namespace
{
constexpr int contentX = 24;
constexpr int buttonSize = 30;
constexpr int lampSize = 14;

// A label's width as the toolbar measures it: the machine's regular font at 14.72 px, or 40
// while the machine's assets are not loaded.
int labelTextWidth(const juce::String& text)
{
    if (!MachineAssets::isLoaded())
        return 40;
    return juce::roundToInt(waveformButtons::labelFont().getStringWidthFloat(text));
}

// A row of labelled slots from a cursor: each slot takes what its label wants of the width
// left, holds its button centred, and is followed by a gap of up to 8 pixels.
struct SlotRow
{
    int cursor = 0;
    int remaining = 0;

    int take(int wanted)
    {
        const int width = std::clamp(wanted, 0, std::max(remaining, 0));
        remaining -= width;
        cursor += width;
        return width;
    }

    // A slot's button: 30 x 30 centred in the slot (narrower when the slot is).
    juce::Rectangle<int> slot(const juce::String& label, int y)
    {
        const int tw = labelTextWidth(label);
        const int wanted = tw >= 23 ? tw + 8 : buttonSize;
        const int start = cursor;
        const int width = take(wanted);
        const int button = std::min(buttonSize, width);
        const auto bounds = juce::Rectangle<int>(start + width / 2 - button / 2, y, button, buttonSize);
        take(8);
        return button > 0 ? bounds : juce::Rectangle<int>();
    }
};

// The bands of the surface from the top, as the layout's steps use them.
struct WaveformSurfaceBands
{
    int width = 0;
    int innerW = 0;
    int top = 0;
    int header = 0;
    int toolbarBottom = 0;
    int toolbarY = 0;
    int bottomTop = 0;
    int bottom = 0;
    int cy = 0;
};

// The layout's steps, each filling its part of the surface.
struct WaveformSurfaceSteps
{
    WaveformSurface surface;

    WaveformSurfaceBands layBands(int width, int height);
    void layHeader(const WaveformSurfaceBands& b, int inset);
    void layToolbar(const WaveformSurfaceBands& b, int reserve);
    // Returns the left group's width.
    int layBottomLeft(const WaveformSurfaceBands& b);
    void layBottomRight(const WaveformSurfaceBands& b, int leftGroup);
    void layOverflow(const WaveformSurfaceBands& b);
};

WaveformSurfaceBands WaveformSurfaceSteps::layBands(int width, int height)
{
    // 2. and 3. The frame and the bands; 4. the overview and the canvas in them.
    const int W = width;
    const int H = height;
    WaveformSurfaceBands b;
    b.width = W;
    b.innerW = std::max(W - 48, 0);
    int a = std::max(H - 8, 0);
    b.top = std::min(a, 10);
    a -= b.top;
    b.header = std::min(a, 44);
    a -= b.header;
    const int headerBottom = b.top + b.header;
    const int gap1 = std::min(a, 22);
    a -= gap1;
    const int band = std::min(a, 50);
    a -= band;
    b.toolbarBottom = headerBottom + gap1 + band;
    b.toolbarY = b.toolbarBottom - buttonSize;
    const int gap2 = std::min(a, 12);
    a -= gap2;
    const int canvasTop = b.toolbarBottom + gap2;
    b.bottom = std::min(a, 48);
    a -= b.bottom;
    b.bottomTop = canvasTop + a;
    b.cy = b.bottomTop + b.bottom / 2;
    const int caption = std::min(a, 28);
    a -= caption;
    const int overviewHeight = std::min(a, 56);
    a -= overviewHeight;
    surface.overview = {contentX, canvasTop + a, b.innerW, overviewHeight};
    const int gap3 = std::min(a, 12);
    surface.display = {30, canvasTop, W - 48 >= 13 ? W - 60 : 0, std::max(a - gap3, 0)};
    return b;
}

void WaveformSurfaceSteps::layHeader(const WaveformSurfaceBands& b, int inset)
{
    // 5. The header: close cross, help toggle, pad selector between them.
    auto& c = surface.controls;
    const int W = b.width;
    c.close = {W - inset - 42, 8, 34, 32};
    const juce::Rectangle<int> help(W - inset - 82, 8, 32, 32);
    surface.helpButton = help;
    c.padSelector = {b.innerW / 2 - 126, b.top + b.header / 2 - 15, 300, 30};
    if (c.padSelector.getRight() > help.getX() - 8)
    {
        const int x = help.getX() < 333 ? contentX : help.getX() - 308;
        c.padSelector.setX(x);
        c.padSelector.setWidth(std::max(help.getX() - 8 - x, 0));
    }
}

void WaveformSurfaceSteps::layToolbar(const WaveformSurfaceBands& b, int reserve)
{
    // 6. to 8. The toolbar, leaving `reserve` pixels at its right end. 6. Its left part.
    auto& c = surface.controls;
    const int toolbarY = b.toolbarY;
    SlotRow row{contentX, std::max(b.innerW - reserve, 0)};
    row.take(18);
    c.zeroCrossLamp = {contentX, b.toolbarBottom - 22, lampSize, lampSize};
    c.zeroCross = row.slot("Zero-X", toolbarY);
    c.move = row.slot("Move", toolbarY);
    {
        const int d = c.zeroCross.getX() - 38;
        const int extra = (std::max(labelTextWidth("Set Loop"), 22) - 22) / 2;
        row.take(std::max(d - extra + 14, 0));
        c.setLoop = row.slot("Set Loop", toolbarY);
        if (!c.setLoop.isEmpty())
            c.setLoopLamp = {c.setLoop.getX() - d - lampSize, c.zeroCrossLamp.getY(), lampSize, lampSize};
    }
    c.undo = row.slot("Undo", toolbarY);
    c.redo = row.slot("Redo", toolbarY);
    c.cut = row.slot("Cut", toolbarY);
    c.copy = row.slot("Copy", toolbarY);
    c.paste = row.slot("Paste", toolbarY);
    c.add = row.slot("Add", toolbarY);
    c.remove = row.slot("Remove", toolbarY);
    c.trim = row.slot("Trim", toolbarY);
    c.trimSilence = row.slot("Trim Silence", toolbarY);
    c.autoChop = row.slot("Auto-Chop", toolbarY);

    // 7. The toolbar's right end, right to left.
    {
        int w = std::min(row.remaining, buttonSize);
        c.zoomIn = {row.cursor + row.remaining - w, toolbarY, w, buttonSize};
        row.remaining -= w;
        row.remaining -= std::min(row.remaining, 8);
        w = std::min(row.remaining, buttonSize);
        c.zoomOut = {row.cursor + row.remaining - w, toolbarY, w, buttonSize};
        row.remaining -= w;
        row.remaining -= std::min(row.remaining, 8);
        w = std::min(row.remaining, buttonSize);
        c.fit = {row.cursor + row.remaining - w, toolbarY, w, buttonSize};
        row.remaining -= w;
        for (auto* r : {&c.zoomIn, &c.zoomOut, &c.fit})
            if (r->getWidth() <= 0)
                *r = {};
    }

    // 8. The toolbar's middle: Time Stretch and Fine Pitch go first when it is short.
    row.remaining -= std::min(row.remaining, 8);
    const int needed = std::max(labelTextWidth("Export to Bank"), 22) +
                       std::max(labelTextWidth("Time Stretch"), 22) +
                       std::max(labelTextWidth("Fine Pitch"), 22) + 40;
    if (row.remaining >= needed)
    {
        c.timeStretch = row.slot("Time Stretch", toolbarY);
        c.finePitch = row.slot("Fine Pitch", toolbarY);
    }
    else if (reserve == 0)
        c.more = row.slot("More", toolbarY); // their overflow button stands in their place
    c.exportToBank = row.slot("Export to Bank", toolbarY);
}

int WaveformSurfaceSteps::layBottomLeft(const WaveformSurfaceBands& b)
{
    // 9. The bottom row's left group: input gain, make-up gain, Normalize, Reverse, Delete Pad.
    auto& c = surface.controls;
    const int innerW = b.innerW;
    const int cy = b.cy;
    const int leftGroup = std::min(innerW, std::min(std::max(innerW / 2, 27) - 27, 490));
    int r = std::max(leftGroup, 8) - 8;
    const int knob = std::min(r, 40);
    r -= knob;
    const int g = std::min(r, 8);
    surface.inputGainKnob = {28 - (40 - knob) / 2, b.bottomTop + (b.bottom - 40) / 2, 40, 40};
    const int readoutWidth = std::clamp(r - g, 0, 56);
    if (readoutWidth > 0)
        c.inputGainReadout = {knob + g + 28, cy - 15, readoutWidth, 30};
    r -= g + readoutWidth;
    const int lampGap = std::min(r, 8);
    r -= lampGap;
    c.makeupLamp = {knob + g + 28 + readoutWidth + lampGap, cy - 7, lampSize, lampSize};
    SlotRow bottomRow{c.makeupLamp.getX(), r};
    bottomRow.take(18);
    c.makeupGain = bottomRow.slot("Make-up Gain", cy - 15);
    c.normalize = bottomRow.slot("Normalize", cy - 15);
    c.reverse = bottomRow.slot("Reverse", cy - 15);
    const int tw = labelTextWidth("Delete Pad");
    if (bottomRow.remaining >= (tw >= 23 ? tw + 8 : buttonSize))
        c.deletePad = bottomRow.slot("Delete Pad", cy - 15);
    return leftGroup;
}

void WaveformSurfaceSteps::layBottomRight(const WaveformSurfaceBands& b, int leftGroup)
{
    // 10. The play pad in the middle, its lamp above it.
    auto& c = surface.controls;
    const int innerW = b.innerW;
    const int cy = b.cy;
    c.play = {innerW / 2 + 5, cy - 19, 38, 38};
    c.playingLamp = {innerW / 2 + 18, cy - 33, 12, 12};

    // 11. The right group, from the right end leftwards: KEY, BPM, Grid Chop, the grid's step
    // arrow, its division, Loop and its lamp.
    int R = innerW - leftGroup;
    const int g = std::min(R, 8);
    R -= g;
    const int rs = leftGroup + g + contentX;
    const auto place = [&](int maximum)
    {
        R -= std::min(R, 8);
        const int w = std::min(R, maximum);
        R -= w;
        return w > 0 ? juce::Rectangle<int>(rs + R, cy - 15, w, 30) : juce::Rectangle<int>();
    };
    const int keyWidth = std::min(R, 54);
    if (keyWidth > 0)
        c.keyReadout = {contentX + innerW - keyWidth, cy - 15, keyWidth, 30};
    R -= keyWidth;
    c.bpmReadout = place(72);
    c.gridChop = place(30);
    c.gridStep = place(18);
    c.gridDivision = place(56);
    c.loop = place(30);
    c.loopLamp = {rs + R - std::min(R, 4) - lampSize, cy - 7, lampSize, lampSize};
    surface.bpmEditor = c.bpmReadout;

    // The chop's name field stands in the free part of the group, right of the play pad and
    // left of the loop lamp, so that it covers neither.
    const int fieldLeft = std::max(rs, c.play.getRight() + 8);
    const int fieldRight = c.loopLamp.getX() - 8;
    surface.chopNameEditor = {fieldLeft, cy - 15, std::clamp(fieldRight - fieldLeft, 0, 200), 30};
}

void WaveformSurfaceSteps::layOverflow(const WaveformSurfaceBands& b)
{
    // 12. A tool without room of its own is reached through the overflow button; when that has
    // no room of its own in the middle either, the toolbar is laid out once more with the button
    // at its right end.
    auto& c = surface.controls;
    const int innerW = b.innerW;
    if (WaveformSurface::anyToolOverflows(c) &&
        (c.more.getWidth() < buttonSize || c.exportToBank.getWidth() < buttonSize))
    {
        const int moreWidth = std::max(labelTextWidth("More"), 22) + 8;
        for (auto* r : {&c.zeroCross,   &c.move,     &c.setLoop,     &c.setLoopLamp, &c.undo,         &c.redo,
                        &c.cut,         &c.copy,     &c.paste,       &c.add,         &c.remove,       &c.trim,
                        &c.trimSilence, &c.autoChop, &c.timeStretch, &c.finePitch,   &c.exportToBank, &c.fit,
                        &c.zoomOut,     &c.zoomIn,   &c.more})
            *r = {};
        layToolbar(b, std::min(moreWidth + 8, innerW));
        const int w = std::min(buttonSize, innerW);
        if (w > 0)
            c.more = {contentX + innerW - moreWidth / 2 - w / 2, b.toolbarY, w, buttonSize};
    }
    // A tool squeezed below its button's size stands in the overflow menu instead.
    for (const auto& tool : WaveformSurface::overflowTools())
        if (auto& r = c.*(tool.bounds);
            !r.isEmpty() && (r.getWidth() < buttonSize || r.getHeight() < buttonSize))
            r = {};
    if (c.setLoop.isEmpty())
        c.setLoopLamp = {};
    if (c.makeupGain.isEmpty())
        c.makeupLamp = {};
    if (c.loop.isEmpty())
        c.loopLamp = {};
}
} // namespace

const std::vector<WaveformOverflowTool>& WaveformSurface::overflowTools()
{
    using C = WaveformControlBounds;
    static const std::vector<WaveformOverflowTool> tools{
        {"Zero-X", &C::zeroCross, false},
        {"Move", &C::move, false},
        {"Set Loop", &C::setLoop, false},
        {"Undo", &C::undo, false},
        {"Redo", &C::redo, false},
        {"Cut", &C::cut, false},
        {"Copy", &C::copy, false},
        {"Paste", &C::paste, false},
        {"Add Chop", &C::add, true},
        {"Remove Chop", &C::remove, true},
        {"Trim", &C::trim, true},
        {"Trim Silence", &C::trimSilence, true},
        {"Auto-Chop", &C::autoChop, true},
        {"Time Stretch", &C::timeStretch, true},
        {"Fine Pitch", &C::finePitch, true},
        {"Export to Bank", &C::exportToBank, true},
        {"Show Whole Sample", &C::fit, false},
        {"Zoom Out", &C::zoomOut, false},
        {"Zoom In", &C::zoomIn, false},
        {"Make-up Gain", &C::makeupGain, false},
        {"Normalize", &C::normalize, false},
        {"Reverse", &C::reverse, false},
        {"Delete Pad", &C::deletePad, false},
        {"Grid Division", &C::gridDivision, false},
        {"Grid Chop", &C::gridChop, false},
        {"Loop", &C::loop, false},
    };
    return tools;
}

bool WaveformSurface::anyToolOverflows(const WaveformControlBounds& controls)
{
    for (const auto& tool : overflowTools())
        if (const auto& r = controls.*(tool.bounds); r.getWidth() < buttonSize || r.getHeight() < buttonSize)
            return true;
    return false;
}

WaveformSurface WaveformSurface::layOut(int width, int height, int closeInset)
{
    WaveformSurfaceSteps steps;
    const auto bands = steps.layBands(width, height);
    steps.layHeader(bands, closeInset);
    steps.layToolbar(bands, 0);
    const int leftGroup = steps.layBottomLeft(bands);
    steps.layBottomRight(bands, leftGroup);
    steps.layOverflow(bands);
    return steps.surface;
}

void WaveformSurface::layOutConfirmation(WaveformControlBounds& controls, juce::Rectangle<int> canvas,
                                         bool isDelete)
{
    const juce::Point<int> c(canvas.getX() + canvas.getWidth() / 2, canvas.getY() + canvas.getHeight() / 2);
    controls.confirmYes = {c.x - 80, c.y + 36, 72, 32};
    controls.confirmNo = {c.x + 8, c.y + 36, 72, 32};
    if (isDelete)
    {
        controls.sameChannel = {};
        return;
    }
    const auto font = MachineAssets::isLoaded()
                          ? MachineAssets::regularFont(16.0f)
                          : juce::Font(juce::Font::getDefaultSansSerifFontName(), 16.0f, 0);
    const int textWidth = static_cast<int>(std::ceil(font.getStringWidthFloat("Chops on same channel")));
    controls.sameChannel = {c.x - 208, c.y + 92, textWidth + 28, 20};
}
} // namespace ovra::ui::waveform
