#pragma once

namespace ovra
{
// A run of complex values stored as separate real and imaginary arrays, so that butterflies and
// twiddle products become plain float loops the compiler can vectorise.
struct SplitComplex
{
    float* re = nullptr;
    float* im = nullptr;

    SplitComplex offset(int count) const { return {re + count, im + count}; }
};

struct ConstSplitComplex
{
    const float* re = nullptr;
    const float* im = nullptr;

    ConstSplitComplex() = default;
    ConstSplitComplex(const float* r, const float* i)
        : re(r)
        , im(i)
    {
    }
    ConstSplitComplex(SplitComplex s)
        : re(s.re)
        , im(s.im)
    {
    }

    ConstSplitComplex offset(int count) const { return {re + count, im + count}; }
};
} // namespace ovra
