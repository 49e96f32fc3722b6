#pragma once

#include <functional>

namespace ovra::ui
{
// A call of one function of a services record as the record holds it when the call runs:
// nothing while that function is empty. The record outlives the call.
template <typename Record, typename... Args>
std::function<void(Args...)> serviceCall(const Record& record, std::function<void(Args...)> Record::*member)
{
    return [&record, member](Args... args)
    {
        if (const auto& call = record.*member)
            call(args...);
    };
}
} // namespace ovra::ui
