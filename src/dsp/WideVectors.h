#pragma once

namespace ovra::widevectors
{
// Whether this processor has eight-lane float (four-lane double) vectors, for the loops that
// keep a second, wider form next to their baseline one. Both forms give the same bits.
bool available() noexcept;
} // namespace ovra::widevectors
