#pragma once

#include <optional>
#include <string>
#include <vector>

namespace qoru::news
{
// Downloads one address for the news client.
class INewsFetcher
{
public:
    virtual ~INewsFetcher() = default;
    // The response body, or nothing.
    virtual std::optional<std::string> fetch(const std::string& address) = 0;
    // Called by the client's owner when it stops: a running fetch ends as soon as it can and
    // later ones give nothing. Any thread.
    virtual void cancel() {}
};

// The news client's two files: the cached feed and the ids the user has seen.
class INewsStore
{
public:
    virtual ~INewsStore() = default;
    virtual std::optional<std::string> readCache() = 0;
    virtual void writeCache(const std::string& text) = 0;
    virtual std::vector<std::string> readMarks() = 0;
    virtual void writeMarks(const std::vector<std::string>& ids) = 0;
};
} // namespace qoru::news
