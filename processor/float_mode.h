#pragma once
// The floating-point mode the audio arithmetic runs in, whatever the host
// left on its thread: round to nearest, subnormals kept (neither flushed to
// zero nor read as zero), every exception masked. A host may call with
// flush-to-zero, denormals-are-zero or another rounding direction set; the
// scope sets the plain mode for its lifetime and gives the host's mode back
// at its end, so the output has the same bits in every case.
//
// Only the SSE unit's mode matters: the audio path does all its arithmetic
// there, its exponentials included (processor/math), and runs no x87
// instruction, so the x87 precision a host may set (Windows hosts commonly
// run at 53 bits) cannot reach the output and is left alone.

#if defined(__SSE2__) || defined(_M_X64) || defined(_M_AMD64)
#include <xmmintrin.h>
#define SUNDRAX_FLOAT_MODE_MXCSR 1
#endif

namespace Sundrax {

class FloatModeScope
{
public:
    FloatModeScope()
    {
#if defined(SUNDRAX_FLOAT_MODE_MXCSR)
        savedMxcsr = _mm_getcsr();
        if ((savedMxcsr & kMxcsrControl) != kPlainMxcsr)
            _mm_setcsr(kPlainMxcsr);
#endif
    }

    ~FloatModeScope()
    {
#if defined(SUNDRAX_FLOAT_MODE_MXCSR)
        if ((savedMxcsr & kMxcsrControl) != kPlainMxcsr)
            _mm_setcsr(savedMxcsr);
#endif
    }

    FloatModeScope(const FloatModeScope&) = delete;
    FloatModeScope& operator=(const FloatModeScope&) = delete;

private:
#if defined(SUNDRAX_FLOAT_MODE_MXCSR)
    // MXCSR: exception masks (bits 7-12) set, rounding (13-14) to nearest,
    // flush-to-zero (15) and denormals-are-zero (6) clear. The sticky status
    // bits (0-5) are not part of the mode.
    static constexpr unsigned kMxcsrControl = 0xFFC0u;
    static constexpr unsigned kPlainMxcsr = 0x1F80u;
    unsigned savedMxcsr = 0;
#endif
};

} // namespace Sundrax
