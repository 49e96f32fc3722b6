/*
 * Switches one bypass property in a pad's parameter tree. perform and undo share one write and
 * differ only in the flag they hand it; the change callback runs last, so it finds the new flag in
 * place.
 */
#include "model/FilterBypassCommand.h"

#include "model/IPadManager.h"
#include "model/Identifiers.h"
#include "model/PadNumbering.h"
#include "model/PadParameters.h"

namespace ovra
{
namespace
{
// The pad property a kind switches; null for an unknown kind.
const juce::Identifier* bypassProperty(FilterBypassKind kind)
{
    switch (kind)
    {
        case FilterBypassKind::ssm2044:
            return &ids::ssm2044Bypass;
        case FilterBypassKind::chebyshev:
            return &ids::chebyshevBypass;
        case FilterBypassKind::multiFilter:
            return &ids::multiFilterBypass;
    }
    // Reached when a kind was cast from a number outside 0..2, which the enum's fixed underlying
    // type allows.
    return nullptr;
}
} // namespace

FilterBypassCommand::FilterBypassCommand(std::function<void()> onChanged, IPadManager* padManager,
                                         uint32_t pad, FilterBypassKind kind, bool oldFlag, bool newFlag)
    : mOnChanged(std::move(onChanged))
    , mPadManager(padManager)
    , mPad(pad)
    , mKind(kind)
    , mOld(oldFlag)
    , mNew(newFlag)
{
}

bool FilterBypassCommand::perform()
{
    write(mNew);
    return true;
}

bool FilterBypassCommand::undo()
{
    write(mOld);
    return true;
}

void FilterBypassCommand::write(bool flag)
{
    const auto* property = bypassProperty(mKind);
    // Evaluated left to right, so padParameters, which leaves range checks to its callers, is
    // reached only with a manager and a pad below 32. A skipped write still runs the callback.
    if (mPadManager != nullptr && mPad < static_cast<uint32_t>(numPads) && property != nullptr)
        mPadManager->padParameters(static_cast<int>(mPad)).getTree().setProperty(*property, flag, nullptr);
    if (mOnChanged)
        mOnChanged();
}
} // namespace ovra
