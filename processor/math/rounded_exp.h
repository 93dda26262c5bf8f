#pragma once
// e^x and 10^x, correctly rounded: each result is the double nearest to the
// exact value (ties cannot occur, except 10^23, which is exactly halfway
// and goes to the even neighbour). Plain C++ on doubles and integers: no
// x87, no long double, no call into the C library, and the same bits on
// every build compiled with -ffp-contract=off. They expect the processor's
// floating-point mode (round to nearest; subnormals kept), which the audio
// path and its set-up run in.
//
// How: b^x = 2^m x 2^(j/256) x e^u, |u| <= 2^-9.5, evaluated as a
// double-double within 2^-72.8 of the exact value (the table of 2^(j/256)
// is built at compile time by wide_fixed.h). When every value within 2^-69
// of that approximation rounds to one double, that is the result;
// otherwise, about once in 2^15 arguments, the value is computed again in
// 352-bit fixed point to within 2^-272 and rounded from there.
//
// Why the results are correct: the fast path's rounding test holds only
// when every value within its proven error bound rounds the same way; the
// accurate path holds unless the exact value lies within 2^-192 of a last
// place of the middle between two doubles. e^x is irrational for every
// x != 0, and so is 10^x for every x but whole numbers, whose powers are
// all checked (10^23, exactly halfway, is the one tie). Irrational values
// come that close to a middle about once in 2^190 arguments; the closest
// cases our scan of 2^35 arguments around the engine's ranges finds lie
// 2^-30 of a last place away.
//
// Ranges: the engine hands e^x arguments in [-0.32, 0] (its coefficients at
// every rate from 8 kHz up, and the fallback) and 10^x arguments in
// [-3, 0.3] (Threshold's Q, the Output trim). The tests check [-1, 1] and
// [-4, 1] densely against an independent multiple-precision library, and
// the whole range with random arguments. Every finite argument is handled
// by the same code: NaN gives NaN; +infinity gives +infinity and -infinity
// gives 0; results beyond the largest double are +infinity, results below
// half the smallest subnormal 0, and subnormal results are rounded
// correctly too. |x| below 2^-60 gives 1 at once.

namespace Sundrax::Rounded {

double exp(double x);
double exp10(double x);

namespace Detail {

// What the fast path made of b^x: the double-double (hi + lo) x 2^scale
// and whether its rounding test passed. For the tests, which measure its
// error; the functions use it only where 2^scale is a normal double.
struct FastResult
{
    double hi = 0.0;
    double lo = 0.0;
    int scale = 0;
    bool decided = false;
};
FastResult fastExp(double x);
FastResult fastExp10(double x);

// The accurate path alone, and whether its rounding was decided.
double slowExp(double x, bool* decided);
double slowExp10(double x, bool* decided);

} // namespace Detail
} // namespace Sundrax::Rounded
