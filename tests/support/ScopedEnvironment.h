#pragma once

#include <cstdlib>
#include <optional>
#include <string>

namespace ovra::test
{
// Sets (or, with a null value, removes) an environment variable for the life of the
// object and restores the previous state afterwards.
class ScopedEnvironment
{
public:
    ScopedEnvironment(const char* name, const char* value)
        : mName(name)
    {
        if (const char* old = std::getenv(name))
            mOld = old;
        if (value != nullptr)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    ~ScopedEnvironment()
    {
        if (mOld)
            ::setenv(mName.c_str(), mOld->c_str(), 1);
        else
            ::unsetenv(mName.c_str());
    }

    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
    std::string mName;
    std::optional<std::string> mOld;
};
} // namespace ovra::test
