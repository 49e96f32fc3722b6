#pragma once

// Which sanitizer this test build runs under, as constants: a test that behaves otherwise under
// one branches on them with `if constexpr`, so that every branch still compiles in the plain
// build and a fault in a sanitizer-only branch shows at once.
namespace ovra::test
{
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool addressSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool addressSanitized = true;
#else
inline constexpr bool addressSanitized = false;
#endif
#else
inline constexpr bool addressSanitized = false;
#endif

#if defined(__SANITIZE_THREAD__)
inline constexpr bool threadSanitized = true;
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
inline constexpr bool threadSanitized = true;
#else
inline constexpr bool threadSanitized = false;
#endif
#else
inline constexpr bool threadSanitized = false;
#endif

// Either of the two: address-space limits and malloc hooks do not work under them.
inline constexpr bool sanitized = addressSanitized || threadSanitized;
} // namespace ovra::test
