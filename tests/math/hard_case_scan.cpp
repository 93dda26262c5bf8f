#include "tests/math/hard_case_scan.h"

#include <mpfr.h>

#include <cmath>
#include <random>

namespace HardCases {

namespace {

using u128 = unsigned __int128;

constexpr int kRunBits = 20;
constexpr mpfr_prec_t kPrecision = 400;

struct Mp
{
    mpfr_t v;
    Mp() { mpfr_init2(v, kPrecision); }
    ~Mp() { mpfr_clear(v); }
    Mp(const Mp&) = delete;
    Mp& operator=(const Mp&) = delete;
};

void evaluate(Function f, mpfr_t out, mpfr_srcptr x)
{
    if (f == Function::Exp)
        mpfr_exp(out, x, MPFR_RNDN);
    else
        mpfr_exp10(out, x, MPFR_RNDN);
}

// The unit in the last place of a double near |y| (y normal).
int lastPlaceExponent(mpfr_srcptr y)
{
    return static_cast<int>(mpfr_get_exp(y)) - 53; // y in [2^(e-1), 2^e)
}

// frac(v) as a 128-bit fraction, for v >= 0.
u128 fraction128(mpfr_srcptr v)
{
    Mp f;
    mpfr_frac(f.v, v, MPFR_RNDN);
    mpfr_mul_2si(f.v, f.v, 64, MPFR_RNDN);
    Mp hi;
    mpfr_floor(hi.v, f.v);
    mpfr_sub(f.v, f.v, hi.v, MPFR_RNDN);
    mpfr_mul_2si(f.v, f.v, 64, MPFR_RNDN);
    const uint64_t h = mpfr_get_uj(hi.v, MPFR_RNDZ);
    const uint64_t l = mpfr_get_uj(f.v, MPFR_RNDZ);
    return (static_cast<u128>(h) << 64) | l;
}

} // namespace

double distance(Function f, double x)
{
    Mp a, y;
    mpfr_set_d(a.v, x, MPFR_RNDN);
    evaluate(f, y.v, a.v);
    mpfr_mul_2si(y.v, y.v, -lastPlaceExponent(y.v), MPFR_RNDN);
    mpfr_frac(y.v, y.v, MPFR_RNDN);
    mpfr_sub_d(y.v, y.v, 0.5, MPFR_RNDN);
    return std::fabs(mpfr_get_d(y.v, MPFR_RNDN));
}

std::vector<Case> scan(Function f, double lo, double hi, int runs, int bits, uint64_t seed)
{
    std::vector<Case> found;
    std::mt19937_64 random(seed);
    std::uniform_real_distribution<double> start(lo, hi);
    const u128 half = static_cast<u128>(1) << 127;
    const u128 near = static_cast<u128>(1) << (128 - bits);
    const int64_t length = int64_t(1) << kRunBits;
    Mp x0, y0, lnb, d, A, t;
    if (f == Function::Exp)
        mpfr_set_ui(lnb.v, 1, MPFR_RNDN);
    else
    {
        mpfr_set_ui(lnb.v, 10, MPFR_RNDN);
        mpfr_log(lnb.v, lnb.v, MPFR_RNDN);
    }
    for (int run = 0; run < runs; ++run)
    {
        const double first = start(random);
        int e = 0;
        std::frexp(first, &e);
        const double u = std::ldexp(1.0, e - 53); // ulp of first, a positive step
        const double last = first + static_cast<double>(length) * u;
        int eLast = 0;
        std::frexp(last, &eLast);
        if (first == 0.0 || eLast != e || std::signbit(first) != std::signbit(last))
            continue; // the run must stay within one binade
        mpfr_set_d(x0.v, first, MPFR_RNDN);
        evaluate(f, y0.v, x0.v);
        mpfr_set_d(t.v, last, MPFR_RNDN);
        evaluate(f, t.v, t.v);
        if (mpfr_get_exp(t.v) != mpfr_get_exp(y0.v) || !mpfr_regular_p(y0.v) || mpfr_get_d(y0.v, MPFR_RNDN) < 0x1p-1022)
            continue; // and so must its results (normal ones)
        const int place = lastPlaceExponent(y0.v);
        // A = y0 / ulp, B = A d, C = A d^2 / 2 with d = u ln b.
        mpfr_mul_2si(A.v, y0.v, -place, MPFR_RNDN);
        mpfr_mul_d(d.v, lnb.v, u, MPFR_RNDN);
        mpfr_mul(t.v, A.v, d.v, MPFR_RNDN);
        const u128 b = fraction128(t.v);
        mpfr_mul(t.v, t.v, d.v, MPFR_RNDN);
        mpfr_mul_2si(t.v, t.v, -1, MPFR_RNDN);
        const u128 c = fraction128(t.v); // C < 1
        // The cubic term over the run must be negligible against 2^-bits.
        mpfr_mul(t.v, t.v, d.v, MPFR_RNDN);
        if (mpfr_get_d(t.v, MPFR_RNDN) * std::ldexp(1.0, 3 * kRunBits) > std::ldexp(1.0, -bits - 8))
            continue;
        u128 v = fraction128(A.v);
        u128 step = b + c; // P(i + 1) - P(i) = B + C (2i + 1)
        const u128 twoC = c + c;
        for (int64_t i = 0; i < length; ++i)
        {
            const u128 off = v - half;
            if (off < near || static_cast<u128>(0) - off < near)
            {
                const double x = first + static_cast<double>(i) * u;
                const double dist = distance(f, x);
                if (dist < std::ldexp(1.0, -bits + 1))
                    found.push_back({x, dist});
            }
            v += step;
            step += twoC;
        }
    }
    return found;
}

} // namespace HardCases
