#pragma once
// Unsigned fixed-point numbers with 64 integer and 288 fraction bits, and
// 2^g computed in them to about 2^-272: the accurate side of the rounded
// exponentials (rounded_exp.h). Everything here is integer arithmetic on
// 32-bit limbs and constexpr, so the table of the fast path is built by the
// compiler from the same code, and the result is the same on every build.
//
// Error bookkeeping (one "unit" is 2^-288, the last fraction bit):
// - mul and divSmall truncate: each result is at most one unit below the
//   exact product or quotient of its operands;
// - the constants are the true values truncated to 288 fraction bits, so
//   x log2(b) for a double |x| < 2^10 (a 53-bit integer times the constant,
//   shifted right by at least 43 bits) is within 2^11 units;
// - pow2Fraction: z = g ln 2 is within 2 units of the exact product (plus
//   what g carries); z / 2^8 within 1 unit more; the Taylor sum of e^(z/2^8)
//   adds at most 2 units per term over fewer than 40 terms; each of the 8
//   squarings doubles the relative error and adds one unit. The result,
//   below 2, is within 2^8 x 90 + 8 units of 2^g, and an error of 2^11
//   units in g adds under 2^11 more: within 2^15 units = 2^-273 in all.
// roundScaled scales that by at most 2^52 (to units of the kept last
// place: below 2^-220) and decides only where the computed value lies more
// than 2^-192 of a last place from the middle between two doubles, so its
// decisions are those of the exact value.

#include <cstdint>

namespace Sundrax::Rounded::Wide {

constexpr int kFracLimbs = 9;
constexpr int kIntLimbs = 2;
constexpr int kLimbs = kFracLimbs + kIntLimbs;

// Limbs little-endian: limb[0] holds 2^-288 .. 2^-257, limb[kFracLimbs] the
// integer bits 2^0 .. 2^31, limb[kLimbs - 1] the integer bits 2^32 .. 2^63.
struct Fixed
{
    uint32_t limb[kLimbs] = {};
};

constexpr Fixed integer(uint64_t n)
{
    Fixed r;
    r.limb[kFracLimbs] = static_cast<uint32_t>(n);
    r.limb[kFracLimbs + 1] = static_cast<uint32_t>(n >> 32);
    return r;
}

// A fraction given by its 32-bit digits from the most significant one down,
// plus an integer part.
constexpr Fixed fromDigits(uint32_t intPart, const uint32_t (&digits)[kFracLimbs])
{
    Fixed r = integer(intPart);
    for (int i = 0; i < kFracLimbs; ++i)
        r.limb[kFracLimbs - 1 - i] = digits[i];
    return r;
}

constexpr bool isZero(const Fixed& a)
{
    for (int i = 0; i < kLimbs; ++i)
        if (a.limb[i] != 0)
            return false;
    return true;
}

constexpr Fixed add(const Fixed& a, const Fixed& b)
{
    Fixed r;
    uint64_t carry = 0;
    for (int i = 0; i < kLimbs; ++i)
    {
        const uint64_t s = static_cast<uint64_t>(a.limb[i]) + b.limb[i] + carry;
        r.limb[i] = static_cast<uint32_t>(s);
        carry = s >> 32;
    }
    return r;
}

// a - b for a >= b.
constexpr Fixed sub(const Fixed& a, const Fixed& b)
{
    Fixed r;
    uint64_t borrow = 0;
    for (int i = 0; i < kLimbs; ++i)
    {
        const uint64_t d = static_cast<uint64_t>(a.limb[i]) - b.limb[i] - borrow;
        r.limb[i] = static_cast<uint32_t>(d);
        borrow = (d >> 32) & 1u;
    }
    return r;
}

constexpr bool less(const Fixed& a, const Fixed& b)
{
    for (int i = kLimbs - 1; i >= 0; --i)
        if (a.limb[i] != b.limb[i])
            return a.limb[i] < b.limb[i];
    return false;
}

// a x b, truncated to 288 fraction bits; the product must stay below 2^64.
constexpr Fixed mul(const Fixed& a, const Fixed& b)
{
    uint32_t full[2 * kLimbs] = {};
    for (int i = 0; i < kLimbs; ++i)
    {
        if (a.limb[i] == 0)
            continue;
        uint64_t carry = 0;
        for (int j = 0; j < kLimbs; ++j)
        {
            const uint64_t t = static_cast<uint64_t>(a.limb[i]) * b.limb[j] + full[i + j] + carry;
            full[i + j] = static_cast<uint32_t>(t);
            carry = t >> 32;
        }
        full[i + kLimbs] = static_cast<uint32_t>(carry);
    }
    Fixed r;
    for (int i = 0; i < kLimbs; ++i)
        r.limb[i] = full[i + kFracLimbs];
    return r;
}

// a / n, truncated.
constexpr Fixed divSmall(const Fixed& a, uint32_t n)
{
    Fixed r;
    uint64_t rem = 0;
    for (int i = kLimbs - 1; i >= 0; --i)
    {
        const uint64_t cur = (rem << 32) | a.limb[i];
        r.limb[i] = static_cast<uint32_t>(cur / n);
        rem = cur % n;
    }
    return r;
}

// a x 2^-s, truncated.
constexpr Fixed shiftRight(const Fixed& a, int s)
{
    Fixed r;
    const int limbs = s / 32, bits = s % 32;
    for (int i = 0; i < kLimbs; ++i)
    {
        const int from = i + limbs;
        if (from >= kLimbs)
            break;
        uint64_t v = a.limb[from];
        if (from + 1 < kLimbs)
            v |= static_cast<uint64_t>(a.limb[from + 1]) << 32;
        r.limb[i] = static_cast<uint32_t>(v >> bits);
    }
    return r;
}

// a x 2^s; the result must stay below 2^64.
constexpr Fixed shiftLeft(const Fixed& a, int s)
{
    Fixed r;
    const int limbs = s / 32, bits = s % 32;
    for (int i = kLimbs - 1; i >= limbs; --i)
    {
        uint64_t v = static_cast<uint64_t>(a.limb[i - limbs]) << 32;
        if (i - limbs - 1 >= 0)
            v |= a.limb[i - limbs - 1];
        r.limb[i] = static_cast<uint32_t>(v >> (32 - bits));
    }
    return r;
}

constexpr uint64_t integerPart(const Fixed& a)
{
    return (static_cast<uint64_t>(a.limb[kFracLimbs + 1]) << 32) | a.limb[kFracLimbs];
}

constexpr Fixed fractionPart(const Fixed& a)
{
    Fixed r = a;
    for (int i = kFracLimbs; i < kLimbs; ++i)
        r.limb[i] = 0;
    return r;
}

// ln 2, ln 10, log2(e), log2(10) and log10(2), truncated to 288 fraction bits.
constexpr Fixed kLn2 = fromDigits(0, {0xB17217F7, 0xD1CF79AB, 0xC9E3B398, 0x03F2F6AF, 0x40F34326, 0x7298B62D,
                                      0x8A0D175B, 0x8BAAFA2B, 0xE7B87620});
constexpr Fixed kLn10 = fromDigits(2, {0x4D763776, 0xAAA2B05B, 0xA95B58AE, 0x0B4C28A3, 0x8A3FB3E7, 0x6977E43A,
                                       0x0F187A08, 0x07C0B5CA, 0x58BC0B5E});
constexpr Fixed kLog10Two = fromDigits(0, {0x4D104D42, 0x7DE7FBCC, 0x47C4ACD6, 0x05BE48BC, 0x13569862, 0xA1E8F9A4,
                                           0xC52F3793, 0x5BE631E5, 0x943516C0});
constexpr Fixed kLog2E = fromDigits(1, {0x71547652, 0xB82FE177, 0x7D0FFDA0, 0xD23A7D11, 0xD6AEF551, 0xBAD2B4B1,
                                        0x164A2CD9, 0xA342648F, 0xBC3887EE});
constexpr Fixed kLog2Ten = fromDigits(3, {0x5269E12F, 0x346E2BF9, 0x24AFDBFD, 0x36BF6D33, 0x65B157F8, 0xDECEB53A,
                                          0x46DAB202, 0x0B9E1674, 0x19943F7A});

// 2^g for a fraction g in [0, 1): e^(g ln 2 / 2^8) by its Taylor series,
// squared eight times. The result lies in [1, 2).
constexpr Fixed pow2Fraction(const Fixed& g)
{
    constexpr int kSquarings = 8;
    const Fixed z = shiftRight(mul(g, kLn2), kSquarings);
    const Fixed one = integer(1);
    Fixed sum = one;
    Fixed term = one;
    for (uint32_t n = 1; n < 64; ++n)
    {
        term = divSmall(mul(term, z), n);
        if (isZero(term))
            break;
        sum = add(sum, term);
    }
    for (int i = 0; i < kSquarings; ++i)
        sum = mul(sum, sum);
    return sum;
}

// The double nearest to W x 2^e, for W in [1, 2) within 2^-272 of the exact
// value: its bits, and whether the computed W settles the rounding (it does
// unless it lies within 2^-192 of a last place of the middle between two
// doubles; then the bits are those of rounding the computed value).
// Subnormal results keep the bits they have room for; 2^1024 and beyond
// give infinity, below 2^-1075 gives 0.
struct RoundedBits
{
    uint64_t bits = 0;
    bool decided = true;
};

constexpr RoundedBits roundScaled(const Fixed& w, int e)
{
    constexpr uint64_t kInfinityBits = 0x7FF0000000000000ull;
    RoundedBits r;
    if (e >= 1024)
    {
        r.bits = kInfinityBits;
        return r;
    }
    const int keep = e >= -1022 ? 52 : 1074 + e; // fraction bits of W that the result keeps
    if (keep < -1)
        return r; // below 2^-1075: 0
    const Fixed y = keep >= 0 ? shiftLeft(w, keep) : shiftRight(w, 1);
    // The top six fraction limbs of y against one half.
    bool halfExactly = y.limb[kFracLimbs - 1] == 0x80000000u;
    bool justBelowHalf = y.limb[kFracLimbs - 1] == 0x7FFFFFFFu;
    for (int i = kFracLimbs - 2; i >= kFracLimbs - 6; --i)
    {
        halfExactly = halfExactly && y.limb[i] == 0;
        justBelowHalf = justBelowHalf && y.limb[i] == 0xFFFFFFFFu;
    }
    r.decided = !halfExactly && !justBelowHalf;
    const uint64_t rounded = integerPart(y) + (y.limb[kFracLimbs - 1] >> 31);
    // A normal result: the implicit bit of `rounded` (2^52, or 2^53 after a
    // carry) adds to the exponent field; a subnormal one is its bits.
    r.bits = (e >= -1022 ? static_cast<uint64_t>(e + 1022) << 52 : 0) + rounded;
    if (r.bits > kInfinityBits)
        r.bits = kInfinityBits;
    return r;
}

// A positive a below 2^64 and at least 2^-235 as a double: its leading
// `bits` bits (at most 53), rounded to nearest (halfway cases up: used for
// constants, which are never halfway) or cut off. Exact arithmetic only, so
// it also runs at compile time.
constexpr double leadingBits(const Fixed& a, int bits, bool nearest)
{
    int top = kLimbs * 32 - 1;
    while (((a.limb[top / 32] >> (top % 32)) & 1u) == 0)
        --top;
    const int exponent = top - kFracLimbs * 32; // a lies in [2^exponent, 2^(exponent + 1))
    const int shift = bits - 1 - exponent;
    const Fixed y = shift >= 0 ? shiftLeft(a, shift) : shiftRight(a, -shift);
    const uint64_t kept = integerPart(y) + (nearest ? y.limb[kFracLimbs - 1] >> 31 : 0);
    double v = static_cast<double>(kept);
    for (int i = 0; i < shift; ++i)
        v *= 0.5;
    for (int i = shift; i < 0; ++i)
        v *= 2.0;
    return v;
}

constexpr double nearestDouble(const Fixed& a)
{
    return leadingBits(a, 53, true);
}

// The double nearest to a, and the double nearest to what remains of it.
struct DoubleDouble
{
    double hi = 0.0;
    double lo = 0.0;
};

constexpr Fixed fromDouble(double v)
{
    // v >= 0 and a whole multiple of 2^-288 within range: exact.
    Fixed r;
    double rest = v;
    for (int i = kLimbs - 1; i >= 0; --i)
    {
        double unit = 1.0;
        for (int k = kFracLimbs; k < i; ++k)
            unit *= 4294967296.0;
        for (int k = i; k < kFracLimbs; ++k)
            unit /= 4294967296.0;
        const double digit = static_cast<double>(static_cast<uint64_t>(rest / unit));
        r.limb[i] = static_cast<uint32_t>(digit);
        rest -= digit * unit;
    }
    return r;
}

constexpr DoubleDouble splitNearest(const Fixed& a)
{
    DoubleDouble d;
    d.hi = nearestDouble(a);
    const Fixed hi = fromDouble(d.hi);
    d.lo = less(a, hi) ? -nearestDouble(sub(hi, a)) : (less(hi, a) ? nearestDouble(sub(a, hi)) : 0.0);
    return d;
}

} // namespace Sundrax::Rounded::Wide
