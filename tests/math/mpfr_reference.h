#pragma once
// GNU MPFR as the reference: the correctly rounded double of e^x or 10^x,
// and the relative error of a double-double against the exact value.

#include "tests/math/hard_case_scan.h"

namespace MpfrReference {

double correctlyRounded(HardCases::Function f, double x);

// |(hi + lo) 2^scale / b^x - 1|
double relativeError(HardCases::Function f, double x, double hi, double lo, int scale);

} // namespace MpfrReference
