#include "ui/kit/ScriptFallbackLook.h"

#include "framework/GlyphFallback.h"
#include "ui/kit/MachineAssets.h"

namespace ovra::ui
{
namespace
{
// Owns the installed look; the framework deletes it at shutdown, before the desktop that
// points at it (the desktop is made first).
class InstalledScriptLook final : public juce::DeletedAtShutdown
{
public:
    InstalledScriptLook()
    {
        juce::LookAndFeel::setDefaultLookAndFeel(&mLook);
        // Typefaces picked before the look came would keep their boxes.
        juce::Typeface::clearTypefaceCache();
    }
    // The desktop and the components hold the look by weak reference, so its end clears them.
    // No look change is sent: at shutdown a window still up (a box) would lay itself out again
    // and bring back the typeface cache the framework is deleting.
    ~InstalledScriptLook() override { clearSingletonInstance(); }

    JUCE_DECLARE_SINGLETON_SINGLETHREADED_MINIMAL(InstalledScriptLook)

private:
    ScriptFallbackLookAndFeel mLook;
};

JUCE_IMPLEMENT_SINGLETON(InstalledScriptLook)
} // namespace

juce::Typeface::Ptr ScriptFallbackLookAndFeel::getTypefaceForFont(const juce::Font& font)
{
    // The system's sans serif may lack whole scripts (Arabic) that the CJK fallback lacks too: while
    // the machine's typefaces are loaded, the default font is theirs, as in the program's own
    // boxes and menus.
    if (font.getTypefaceName() == juce::Font::getDefaultSansSerifFontName() && MachineAssets::isLoaded())
        if (auto machine = (font.isBold() ? MachineAssets::boldFont(font.getHeight())
                                          : MachineAssets::regularFont(font.getHeight()))
                               .getTypefacePtr())
            return machine;
    auto main = juce::LookAndFeel_V4::getTypefaceForFont(font);
    if (main == nullptr || dynamic_cast<qoru::ui::GlyphFallbackTypeface*>(main.get()) != nullptr)
        return main;
    return qoru::ui::withGlyphFallback(std::move(main));
}

void installScriptFallbackLook()
{
    juce::Desktop::getInstance();
    InstalledScriptLook::getInstance();
}
} // namespace ovra::ui
