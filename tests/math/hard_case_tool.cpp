// Writes the hard cases of e^x and 10^x that the tests keep
// (tests/support/hard_cases.inc): a long scan over the ranges the engine
// uses and their margins.
//
//   hard-case-scan RUNS BITS > tests/support/hard_cases.inc
#include "tests/math/hard_case_scan.h"

#include <cstdio>
#include <cstdlib>
#include <string_view>

int main(int argc, char** argv)
{
    const int runs = argc > 1 ? std::atoi(argv[1]) : 4096;
    const int bits = argc > 2 ? std::atoi(argv[2]) : 28;
    // atoi turns text that is no number into 0, so such an argument is refused here with status 2,
    // before anything is printed. The limits on bits also keep the scan's shift of 128 - bits
    // between 28 and 120, inside its 128-bit fixed point.
    if (runs <= 0 || bits < 8 || bits > 100)
        return 2;
    struct Range
    {
        HardCases::Function f;
        const char* name;
        double lo, hi;
    };
    // Entries with the same name must stay next to each other: the loop opens an array whenever
    // the name changes, so a name that came back later would be defined twice.
    const Range ranges[] = {
        {HardCases::Function::Exp, "kExpHardCases", -0.33, 0.0},
        {HardCases::Function::Exp, "kExpHardCases", -1.0, 1.0},
        {HardCases::Function::Exp10, "kExp10HardCases", -3.0, 0.3},
        {HardCases::Function::Exp10, "kExp10HardCases", -4.0, 1.0},
    };
    std::printf("// Arguments whose exact e^x or 10^x lies within 2^-%d of a last place of the\n"
                "// middle between two doubles: %d runs of 2^20 consecutive doubles in each\n"
                "// range, written by hard-case-scan. Distance in units of the last place.\n",
                bits, runs);
    const char* open = nullptr;
    uint64_t seed = 1;
    for (const Range& r : ranges)
    {
        if (!open || std::string_view(open) != r.name)
        {
            if (open)
                std::printf("};\n");
            std::printf("constexpr double %s[] = {\n", r.name);
            open = r.name;
        }
        std::printf("    // [%g, %g]\n", r.lo, r.hi);
        // Each range gets its own seed, 1 to 4, so equal arguments repeat the same scan.
        for (const HardCases::Case& c : HardCases::scan(r.f, r.lo, r.hi, runs, bits, seed++))
            std::printf("    %a, // %.3g\n", c.x, c.distance);
    }
    std::printf("};\n");
    return 0;
}
