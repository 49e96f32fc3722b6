#include "model/FilterBypassCommand.h"

#include "model/IPadManager.h"
#include "model/Identifiers.h"
#include "model/PadNumbering.h"
#include "model/PadParameters.h"

namespace ovra
{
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
    if (mPadManager != nullptr && mPad < static_cast<uint32_t>(numPads))
    {
        const juce::Identifier* property = nullptr;
        switch (mKind)
        {
            case FilterBypassKind::ssm2044:
                property = &ids::ssm2044Bypass;
                break;
            case FilterBypassKind::chebyshev:
                property = &ids::chebyshevBypass;
                break;
            case FilterBypassKind::multiFilter:
                property = &ids::multiFilterBypass;
                break;
        }
        if (property != nullptr)
            mPadManager->padParameters(static_cast<int>(mPad))
                .getTree()
                .setProperty(*property, flag, nullptr);
    }
    if (mOnChanged)
        mOnChanged();
}
} // namespace ovra
