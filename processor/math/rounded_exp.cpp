#include "processor/math/rounded_exp.h"

#include "processor/math/wide_fixed.h"

#include <cstdint>
#include <cstring>
#include <limits>

namespace Sundrax::Rounded {

namespace {

using Wide::DoubleDouble;

constexpr int kTableBits = 8;
constexpr int kTableSize = 1 << kTableBits;

struct Halves
{
    double hi, lo;
};

// Veltkamp's split: hi holds the upper 26 bits, lo the rest, exactly.
constexpr Halves split(double a)
{
    constexpr double kSplitter = 134217729.0; // 2^27 + 1
    const double c = kSplitter * a;
    const double hi = c - (c - a);
    return {hi, a - hi};
}

struct TableEntry
{
    double hi, lo;        // the nearest double, and the nearest to the rest
    double hiHigh, hiLow; // hi split in halves
};

struct Table
{
    TableEntry entry[kTableSize];
};

// 2^(j/256) for j = 0 .. 255, as powers of 2^(1/256) in fixed point (each
// within 2^-264 of the exact value).
constexpr Table makeTable()
{
    Table t{};
    const Wide::Fixed step = Wide::pow2Fraction(Wide::divSmall(Wide::integer(1), kTableSize));
    Wide::Fixed power = Wide::integer(1);
    for (int j = 0; j < kTableSize; ++j)
    {
        const DoubleDouble d = Wide::splitNearest(power);
        const Halves h = split(d.hi);
        t.entry[j] = {d.hi, d.lo, h.hi, h.lo};
        power = Wide::mul(power, step);
    }
    return t;
}

constexpr Table kTable = makeTable();
constexpr DoubleDouble kLn2 = Wide::splitNearest(Wide::kLn2); // checked below

static_assert(kTable.entry[0].hi == 1.0 && kTable.entry[0].lo == 0.0, "2^0 is 1");
static_assert(kTable.entry[kTableSize / 2].hi == 1.4142135623730951, "2^(1/2) rounds to this double");
static_assert(kLn2.hi == 0.6931471805599453, "ln 2 rounds to this double");

// Error-free transformations (round to nearest, no fused multiply-add).
struct Sum
{
    double hi, lo;
};

inline Sum twoSum(double a, double b)
{
    const double s = a + b;
    const double bb = s - a;
    const double err = (a - (s - bb)) + (b - bb);
    return {s, err};
}

// |a| >= |b| or a == 0.
inline Sum fastTwoSum(double a, double b)
{
    const double s = a + b;
    return {s, b - (s - a)};
}

inline double fromBits(uint64_t bits)
{
    double v;
    std::memcpy(&v, &bits, sizeof v);
    return v;
}

inline uint64_t toBits(double v)
{
    uint64_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    return bits;
}

// 2^m for m in [-1022, 1023].
inline double pow2(int m)
{
    return fromBits(static_cast<uint64_t>(m + 1023) << 52);
}

// The constants of one base b: k = x 256 log2(b) rounded; ln b as a
// double-double with its leading double split in halves; and C = ln 2 / 256
// in three pieces, the first two short enough that k times them is exact.
struct Base
{
    double toIndex; // 256 log2(b)
    DoubleDouble ln;
    double lnHigh, lnLow; // ln.hi split in halves
};

constexpr Base makeBase(const Wide::Fixed& log2b, const Wide::Fixed& lnb)
{
    Base b{};
    b.toIndex = Wide::nearestDouble(log2b) * kTableSize;
    b.ln = Wide::splitNearest(lnb);
    b.lnHigh = split(b.ln.hi).hi;
    b.lnLow = split(b.ln.hi).lo;
    return b;
}

struct Step
{
    double c1, c2, c3;
};

constexpr Step makeStep()
{
    const Wide::Fixed c = Wide::shiftRight(Wide::kLn2, kTableBits);
    Step s{};
    s.c1 = Wide::leadingBits(c, 32, false);
    const Wide::Fixed rest = Wide::sub(c, Wide::fromDouble(s.c1));
    s.c2 = Wide::leadingBits(rest, 32, false);
    s.c3 = Wide::nearestDouble(Wide::sub(rest, Wide::fromDouble(s.c2)));
    return s;
}

constexpr Base kBaseE = makeBase(Wide::kLog2E, Wide::integer(1));
constexpr Base kBaseTen = makeBase(Wide::kLog2Ten, Wide::kLn10);
constexpr Step kStep = makeStep();

// Relative error bound of the fast path's double-double: its analysis gives
// 2^-72.8, the tests measure it against the multiple-precision library.
constexpr double kFastError = 0x1p-69;

// b^x for |x log2(b)| < 1100 as a double-double, and the rounding test.
//
// b^x = 2^(k/256) e^u with u = x ln b - k C. Error: x ln b is formed as a
// double-double to 2^-96 absolute; k C1 and k C2 are exact (32-bit pieces,
// |k| < 2^19) and so is the first subtraction (Sterbenz), so u is known to
// 2^-95. The table entries are within 2^-106 relative. In e^u - 1 the
// rounding of uh^2 costs 2^-73, the rest (below 2^-30) is within 2^-80,
// and the series is cut after u^6 (2^-78.8). The final sums add a few
// 2^-106: 2^-72.8 in all.
template <const Base& B>
inline Detail::FastResult fastPow(double x)
{
    constexpr double kShifter = 6755399441055744.0; // 1.5 x 2^52: rounds to an integer
    const double kd = (x * B.toIndex + kShifter) - kShifter;
    const int64_t k = static_cast<int64_t>(kd);
    // x ln b = ph + pl.
    double ph = x, pl = 0.0;
    if (B.ln.lo != 0.0)
    {
        ph = x * B.ln.hi;
        const Halves xs = split(x);
        pl = (((xs.hi * B.lnHigh - ph) + xs.hi * B.lnLow + xs.lo * B.lnHigh) + xs.lo * B.lnLow) + x * B.ln.lo;
    }
    const Sum u = twoSum(ph - kd * kStep.c1, -(kd * kStep.c2));
    const double uh = u.hi;
    const double ul = u.lo + (pl - kd * kStep.c3);
    // e^u - 1 with u = uh + ul (|uh| <= 2^-9.5, |ul| below 2^-43): uh +
    // uh^2/2 + uh^3 (1/6 + uh/24 + uh^2/120 + uh^3/720) + ul (1 + uh + uh^2/2).
    const double halfSquare = (uh * uh) * 0.5;
    const double cubic = (uh * uh) * uh * (1.0 / 6 + uh * (1.0 / 24 + uh * (1.0 / 120 + uh * (1.0 / 720))));
    const Sum e = fastTwoSum(uh, halfSquare);
    const double el = e.lo + (ul + (ul * (uh + halfSquare) + cubic));
    // 2^(j/256) (1 + e).
    const int j = static_cast<int>(k & (kTableSize - 1));
    const TableEntry& tj = kTable.entry[j];
    const double ph2 = tj.hi * e.hi;
    const Halves es = split(e.hi);
    const double pl2 = ((tj.hiHigh * es.hi - ph2) + tj.hiHigh * es.lo + tj.hiLow * es.hi) + tj.hiLow * es.lo;
    const Sum s = fastTwoSum(tj.hi, ph2);
    const double lo = s.lo + (pl2 + (tj.lo + (tj.hi * el + tj.lo * e.hi)));
    const Sum y = fastTwoSum(s.hi, lo);

    Detail::FastResult f;
    f.hi = y.hi;
    f.lo = y.lo;
    f.scale = static_cast<int>((k - j) / kTableSize);
    // Every value within the bound rounds to y.hi.
    const double err = y.hi * kFastError;
    f.decided = y.hi + (y.lo - err) == y.hi && y.hi + (y.lo + err) == y.hi;
    return f;
}

// 2^(x c) in fixed point, for 2^-60 <= |x| < 2^10, rounded.
double slowPow2(double x, const Wide::Fixed& c, bool* decided)
{
    const uint64_t bits = toBits(x);
    const bool negative = (bits >> 63) != 0;
    const int biased = static_cast<int>((bits >> 52) & 0x7FF);
    const uint64_t mantissa = (bits & ((1ull << 52) - 1)) | (1ull << 52);
    // |x| = mantissa x 2^(biased - 1075), with biased - 1075 in [-112, -43]:
    // |x| c is below 2^12, the product below 2^55 before the shift.
    const Wide::Fixed t = Wide::shiftRight(Wide::mul(Wide::integer(mantissa), c), 1075 - biased);
    const int whole = static_cast<int>(Wide::integerPart(t));
    const Wide::Fixed fraction = Wide::fractionPart(t);
    Wide::Fixed w = Wide::integer(1);
    int e = whole;
    if (!negative)
        w = Wide::pow2Fraction(fraction);
    else if (Wide::isZero(fraction))
        e = -whole;
    else
    {
        // 2^-(m + f) = 2^-(m + 1) x 2^(1 - f)
        w = Wide::pow2Fraction(Wide::sub(Wide::integer(1), fraction));
        e = -whole - 1;
    }
    const Wide::RoundedBits r = Wide::roundScaled(w, e);
    if (decided)
        *decided = r.decided;
    return fromBits(r.bits);
}

constexpr double kTiny = 0x1p-60; // below this |x|, both functions round to 1

// Where each function's result is infinity or 0 whatever the argument's
// last bits, and how far the fast path reaches (its results normal, 2^scale
// between 2^-1020 and 2^1020, so that scaling is exact).
struct Limits
{
    double infinityAbove, zeroBelow, fastWithin;
};

// b^x: the special values, the fast path, and the accurate path where the
// fast one cannot decide.
template <const Base& B, const Wide::Fixed& log2b>
double power(double x, const Limits& limits)
{
    if (!(x == x))
        return x + x;
    if (x > limits.infinityAbove)
        return std::numeric_limits<double>::infinity();
    if (x < limits.zeroBelow)
        return 0.0;
    if (x < kTiny && x > -kTiny)
        return 1.0;
    if (x <= limits.fastWithin && x >= -limits.fastWithin)
    {
        const Detail::FastResult f = fastPow<B>(x);
        if (f.decided)
            return f.hi * pow2(f.scale);
    }
    return slowPow2(x, log2b, nullptr);
}

} // namespace

double exp(double x)
{
    return power<kBaseE, Wide::kLog2E>(x, {710.0, -746.0, 707.0});
}

double exp10(double x)
{
    // 10^23 lies exactly halfway between two doubles: the even one.
    if (x == 23.0)
        return 99999999999999991611392.0;
    return power<kBaseTen, Wide::kLog2Ten>(x, {309.0, -324.0, 307.0});
}

namespace Detail {

FastResult fastExp(double x)
{
    return fastPow<kBaseE>(x);
}

FastResult fastExp10(double x)
{
    return fastPow<kBaseTen>(x);
}

double slowExp(double x, bool* decided)
{
    return slowPow2(x, Wide::kLog2E, decided);
}

double slowExp10(double x, bool* decided)
{
    return slowPow2(x, Wide::kLog2Ten, decided);
}

} // namespace Detail
} // namespace Sundrax::Rounded
