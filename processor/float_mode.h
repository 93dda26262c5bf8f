#pragma once
// The floating-point mode the audio arithmetic runs in, whatever the host
// left on its thread: round to nearest, subnormals kept (neither flushed to
// zero nor read as zero), every exception masked. A host may call with
// flush-to-zero, denormals-are-zero or another rounding direction set; the
// scope sets the plain mode for its lifetime and gives the host's mode back
// at its end, so the output has the same bits in every case.
//
// On Windows the C runtime's pow and exp run on the x87 unit, whose result
// depends on its precision setting; hosts commonly run at 53 bits. The scope
// sets the full 64-bit precision there, the setting this runtime starts its
// own programs with, so the DLL renders the same in every host.

#if defined(__SSE2__) || defined(_M_X64) || defined(_M_AMD64)
#include <xmmintrin.h>
#define SUNDRAX_FLOAT_MODE_MXCSR 1
#endif
#if defined(_WIN32) && defined(__GNUC__) && defined(__x86_64__)
#define SUNDRAX_FLOAT_MODE_X87 1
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
#if defined(SUNDRAX_FLOAT_MODE_X87)
        __asm__ volatile("fnstcw %0" : "=m"(savedX87));
        if (savedX87 != kPlainX87)
            __asm__ volatile("fldcw %0" : : "m"(kPlainX87));
#endif
    }

    ~FloatModeScope()
    {
#if defined(SUNDRAX_FLOAT_MODE_MXCSR)
        if ((savedMxcsr & kMxcsrControl) != kPlainMxcsr)
            _mm_setcsr(savedMxcsr);
#endif
#if defined(SUNDRAX_FLOAT_MODE_X87)
        if (savedX87 != kPlainX87)
            __asm__ volatile("fldcw %0" : : "m"(savedX87));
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
#if defined(SUNDRAX_FLOAT_MODE_X87)
    // x87 control word: exceptions masked, 64-bit precision, round to nearest.
    static constexpr unsigned short kPlainX87 = 0x037Fu;
    unsigned short savedX87 = 0;
#endif
};

} // namespace Sundrax
