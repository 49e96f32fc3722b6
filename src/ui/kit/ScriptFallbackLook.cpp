#include "ui/kit/ScriptFallbackLook.h"

#include "framework/GlyphFallback.h"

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
    ~InstalledScriptLook() override
    {
        if (&juce::LookAndFeel::getDefaultLookAndFeel() == &mLook)
            juce::LookAndFeel::setDefaultLookAndFeel(nullptr);
        clearSingletonInstance();
    }

    JUCE_DECLARE_SINGLETON_SINGLETHREADED_MINIMAL(InstalledScriptLook)

private:
    ScriptFallbackLookAndFeel mLook;
};

JUCE_IMPLEMENT_SINGLETON(InstalledScriptLook)
} // namespace

juce::Typeface::Ptr ScriptFallbackLookAndFeel::getTypefaceForFont(const juce::Font& font)
{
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
