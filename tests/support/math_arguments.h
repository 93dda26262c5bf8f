#pragma once
// Arguments of e^x and 10^x that both builds evaluate, with no C library
// maths: the hard cases the scan found (hard_cases.inc), a uniform grid over
// the ranges the engine uses and their margins, pseudo-random arguments
// there and over the whole range, the arguments of the engine's
// coefficients at the rates the tests use, whole powers of ten, and the
// special values.

#include <vector>

namespace MathArguments {

const std::vector<double>& expArguments();
const std::vector<double>& exp10Arguments();

// The hard cases alone.
std::vector<double> expHardCases();
std::vector<double> exp10HardCases();

// The engine's three coefficient exponents for a rate (unusable rates fall
// back to 44.1 kHz as the engine does).
std::vector<double> coefficientArguments(double rate);

} // namespace MathArguments
