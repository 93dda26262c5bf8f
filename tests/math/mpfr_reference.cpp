/*
 * Both functions compute b^x with MPFR from an exactly converted x. One rounds it to 53 bits
 * within a double's exponent range; the other works in 300 bits, so that its own rounding is far
 * below the error it measures.
 */
#include "tests/math/mpfr_reference.h"

#include <mpfr.h>

#include <cmath>

namespace MpfrReference {

double correctlyRounded(HardCases::Function f, double x)
{
    // MPFR rounds correctly in its own exponent range; the double range,
    // subnormals included, needs it narrowed and the result adjusted.
    mpfr_t a, y;
    mpfr_init2(a, 53);
    mpfr_init2(y, 53);
    mpfr_set_d(a, x, MPFR_RNDN);
    const mpfr_exp_t emin = mpfr_get_emin(), emax = mpfr_get_emax();
    // MPFR's significands lie in [1/2, 1), so the smallest subnormal, 2^-1074, has exponent -1073,
    // and the largest double, just below 2^1024, has 1024.
    mpfr_set_emin(-1073);
    mpfr_set_emax(1024);
    int t = f == HardCases::Function::Exp ? mpfr_exp(y, a, MPFR_RNDN) : mpfr_exp10(y, a, MPFR_RNDN);
    // t tells which way the first rounding went; mpfr_subnormalize needs it to avoid rounding
    // twice.
    t = mpfr_check_range(y, t, MPFR_RNDN);
    mpfr_subnormalize(y, t, MPFR_RNDN);
    const double r = mpfr_get_d(y, MPFR_RNDN);
    mpfr_set_emin(emin);
    mpfr_set_emax(emax);
    mpfr_clear(a);
    mpfr_clear(y);
    return r;
}

double relativeError(HardCases::Function f, double x, double hi, double lo, int scale)
{
    mpfr_t a, y, v;
    mpfr_inits2(300, a, y, v, static_cast<mpfr_ptr>(nullptr));
    mpfr_set_d(a, x, MPFR_RNDN);
    if (f == HardCases::Function::Exp)
        mpfr_exp(y, a, MPFR_RNDN);
    else
        mpfr_exp10(y, a, MPFR_RNDN);
    mpfr_set_d(v, hi, MPFR_RNDN);
    mpfr_add_d(v, v, lo, MPFR_RNDN);
    mpfr_mul_2si(v, v, scale, MPFR_RNDN);
    mpfr_sub(v, v, y, MPFR_RNDN);
    mpfr_div(v, v, y, MPFR_RNDN);
    const double e = std::fabs(mpfr_get_d(v, MPFR_RNDN));
    mpfr_clears(a, y, v, static_cast<mpfr_ptr>(nullptr));
    return e;
}

} // namespace MpfrReference
