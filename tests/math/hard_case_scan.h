#pragma once
// A scan for arguments of e^x and 10^x whose exact result lies very close to
// the middle between two doubles: the cases that decide whether a rounding
// is correct. Over a run of consecutive doubles x0 + i u, the result in
// units of its last place is A e^(i u ln b) = A + B i + C i^2 + ..., so its
// distance from the nearest middle follows from three numbers computed once
// with MPFR; the run is walked in 128-bit fixed point, and each candidate is
// measured again with MPFR.

#include <cstdint>
#include <vector>

namespace HardCases {

enum class Function
{
    Exp,
    Exp10,
};

struct Case
{
    double x;
    double distance; // of the exact result from the middle, in units of its last place
};

// `runs` runs of 2^20 consecutive doubles, each starting at a random point of
// [lo, hi]; keeps the arguments whose distance is below 2^-bits.
std::vector<Case> scan(Function f, double lo, double hi, int runs, int bits, uint64_t seed);

// The distance of b^x from the nearest middle, in units of the last place.
double distance(Function f, double x);

} // namespace HardCases
