/*
 * Keeps one process-wide list of the boxes that exist and answers questions about it by asking the
 * listed components whether they show. A Registration adds its box when it is made and takes it
 * off when it ends, so the list's raw pointers hold good just as long as each registration ends
 * with its box.
 */
#include "ui/kit/BoxKind.h"

#include <algorithm>

namespace ovra::ui
{
const char* boxKindName(BoxKind kind)
{
    switch (kind)
    {
        case BoxKind::confirm:
            return "confirm";
        case BoxKind::copySwap:
            return "copySwap";
        case BoxKind::finePitch:
            return "finePitch";
        case BoxKind::loadSoundSource:
            return "loadSoundSource";
        case BoxKind::padMidi:
            return "padMidi";
        case BoxKind::rename:
            return "rename";
        case BoxKind::projectLoad:
            return "projectLoad";
        case BoxKind::timestretch:
            return "timestretch";
        case BoxKind::midiConnect:
            return "midiConnect";
        case BoxKind::effectPicker:
            return "effectPicker";
        case BoxKind::macroTargetPicker:
            return "macroTargetPicker";
        case BoxKind::audioSettings:
            return "audioSettings";
        case BoxKind::about:
            return "about";
        case BoxKind::question:
            return "question";
        case BoxKind::namePrompt:
            return "namePrompt";
        case BoxKind::fileChooser:
            return "fileChooser";
        case BoxKind::callOut:
            return "callOut";
    }
    // Reached for a value outside the enum; the switch has no default, so a compiler can warn
    // about a kind left out.
    return "?";
}

namespace boxes
{
namespace
{
// Made on first use, so a box can register whatever the order of static initialisation.
std::vector<Entry>& boxList()
{
    static std::vector<Entry> list;
    return list;
}
} // namespace

// A copy: the caller may loop over it while boxes come and go, but must not keep its pointers past
// a box's end.
std::vector<Entry> all()
{
    return boxList();
}

// isParentOf counts a box at any depth below the area.
bool anyShowingIn(const juce::Component& area)
{
    return std::any_of(boxList().begin(), boxList().end(),
                       [&area](const Entry& entry) {
                           return entry.box->isShowing() &&
                                  (entry.box == &area || area.isParentOf(entry.box));
                       });
}

juce::Component* frontmostShowing()
{
    const auto isBox = [](const juce::Component* c)
    {
        return std::any_of(boxList().begin(), boxList().end(),
                           [c](const Entry& entry) { return entry.box == c; });
    };
    // The modal boxes come up in turn: the one on top of the framework's modal stack is in front.
    if (auto* manager = juce::ModalComponentManager::getInstanceWithoutCreating())
        for (int i = 0; i < manager->getNumModalComponents(); ++i)
            if (auto* modal = juce::Component::getCurrentlyModalComponent(i);
                modal != nullptr && isBox(modal) && modal->isShowing())
                return modal;
    // Newest first: with A, B and C made in that order and C hidden, B is returned.
    for (auto it = boxList().rbegin(); it != boxList().rend(); ++it)
        if (it->box->isShowing())
            return it->box;
    return nullptr;
}

Registration::Registration(juce::Component& box, BoxKind kind)
    : mBox(box)
    , mKind(kind)
{
    boxList().push_back({&box, kind});
}

Registration::~Registration()
{
    // Matched by address; the rest keep their order, which frontmostShowing relies on.
    auto& list = boxList();
    list.erase(
        std::remove_if(list.begin(), list.end(), [this](const Entry& entry) { return entry.box == &mBox; }),
        list.end());
}
} // namespace boxes
} // namespace ovra::ui
