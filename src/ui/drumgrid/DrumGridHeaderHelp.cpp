#include "ui/drumgrid/DrumGridHeaderHelp.h"

#include "ui/drumgrid/DrumGridHeaderControls.h"

#include <utility>

namespace ovra::ui::drumgrid
{
HelpTarget headerHelpTarget(const HeaderAreas& a, bool piano, juce::Point<int> p)
{
    const auto hit = [p](juce::Rectangle<int> area) { return area.contains(p); };
    if (hit(a.close))
        return {"view.close", a.close};
    if (const auto wide = a.modeSwitch.expanded(58, 0); hit(wide))
        return {"grid.mode-switch", wide};
    const std::pair<const char*, juce::Rectangle<int>> first[] = {
        {"grid.play", a.play},
        {"grid.record", a.record},
        {"grid.undo", a.undo},
        {"grid.redo", a.redo},
        // The lamp with its caption below it.
        {"grid.song", a.songLamp.isEmpty() ? juce::Rectangle<int>() : a.songLamp.withSizeKeepingCentre(60, 10).withHeight(34)}};
    for (const auto& [id, area] : first)
        if (hit(area))
            return {id, area};
    const auto pairArea = [](juce::Rectangle<int> x, juce::Rectangle<int> y)
    { return x.isEmpty() ? y : (y.isEmpty() ? x : x.getUnion(y)); };
    if (const auto segment = pairArea(a.segmentDown, a.segmentUp); hit(segment))
        return {"grid.segment", segment};
    if (const auto length = pairArea(a.lengthDown, a.lengthUp); hit(length))
        return {"grid.length", length};
    const std::pair<const char*, juce::Rectangle<int>> controls[] = {
        {"grid.zoom-in", a.zoomIn},       {"grid.zoom-out", a.zoomOut},
        {"grid.clear", a.clear},          {"grid.copy", a.copy},
        {"grid.paste", a.paste},          {"grid.select", a.select},
        {"grid.scroll", a.scroll},        {piano ? "piano.pad" : "grid.bank", a.bankReadout},
        {"grid.division", a.divisionReadout}, {"grid.swing", a.swingReadout},
        {"grid.tempo", a.tempoReadout}};
    for (const auto& [id, area] : controls)
        if (hit(area))
            return {id, area};
    return {};
}
} // namespace ovra::ui::drumgrid
