#pragma once
// The built-in demo: a synthesized, palm-muted rock riff on the low strings
// of a guitar, about ten seconds long, that shows what the effect does to
// chugs, accents, a slide, quiet ghost notes below the threshold and a long
// held note decaying through it. Pure arithmetic: the same samples on every
// run at a given rate.

#include "host/processor_driver.h"

namespace Render {

constexpr int kDemoChannels = 1;
// Peak level of the riff, 0.7 of full scale (about -3.1 dBFS).
constexpr double kDemoPeak = 0.7;

// One channel of samples at `sampleRate` Hz.
SundraxHost::Audio demoRiff(int sampleRate);

} // namespace Render
