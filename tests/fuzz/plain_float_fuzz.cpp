// Plain values as 32-bit floats, as LV2 control ports carry them, for any
// parameter id and any bit pattern: the normalized value the effect runs on,
// and the shortest text the bundle's Turtle is written with.
//
// Input: an id (mostly 0-9) and a float of any bit pattern.
//
// Properties: ids 0..7 give a value in [0, 1]; a finite float inside the
// row's range gives a value whose plain float is that float again, wherever
// the plain reading of it does (a float near 0 in a range that does not start
// there has no normalized double that maps back to it); one
// outside it gives the range's end, and one that is not finite 0; ids above
// 7 pass the value through. The text of 0 and of magnitudes from 1e-13 to
// 1e21 is written, and reads back as that float; any other is refused.

#include "params/parameters.h"
#include "params/plain_floats.h"
#include "tests/fuzz/fuzz_support.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

using namespace SundraxFuzz;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 5)
        return 0;
    const uint32_t id = data[0] < 250 ? data[0] % 10 : data[0];
    float plain;
    std::memcpy(&plain, data + 1, sizeof plain);

    const double n = Mini::normalizedFromPlainFloat(id, plain);
    if (id >= Mini::kParamCount)
    {
        FUZZ_CHECK(n == static_cast<double>(plain) || (std::isnan(plain) && std::isnan(n)),
                   "id %u did not pass %g through", id, static_cast<double>(plain));
        return 0;
    }
    FUZZ_CHECK(n >= 0.0 && n <= 1.0, "id %u: %g read as %g", id, static_cast<double>(plain), n);
    const double p = static_cast<double>(plain);
    const Mini::Spec& row = Mini::specs[id];
    if (!std::isfinite(p))
        FUZZ_CHECK(n == 0.0, "id %u: %g read as %g", id, p, n);
    else if (p <= row.min || p >= row.max)
        FUZZ_CHECK(n == (p <= row.min ? 0.0 : 1.0), "id %u: %g outside the range read as %g", id, p, n);
    else if (Mini::plainFloat(id, Mini::plainParamToNormalized(id, p)) == plain)
        FUZZ_CHECK(Mini::plainFloat(id, n) == plain, "id %u: %.9g read as %.17g, which stands for %.9g", id, p, n,
                   static_cast<double>(Mini::plainFloat(id, n)));

    char text[Mini::kFloatTextSize];
    const bool written = Mini::shortestFloatText(plain, text);
    const double magnitude = std::fabs(p);
    FUZZ_CHECK(written == (plain == 0.0f || (magnitude >= 1e-13 && magnitude <= 1e21)), "%.9g %s", p,
               written ? "written" : "refused");
    FUZZ_CHECK(std::memchr(text, 0, sizeof text) != nullptr, "the text of %.9g is not terminated", p);
    if (written)
        FUZZ_CHECK(static_cast<float>(std::strtod(text, nullptr)) == plain, "%.9g written as %s", p, text);
    return 0;
}
