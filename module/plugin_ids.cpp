/*
 * Defines the processor and controller class ids, alike but for the last digit.
 */
#include "module/plugin_ids.h"

namespace Sundrax {

const Steinberg::FUID processorID(0x8A943D18, 0x25E24DE1, 0x99172026, 0x53445801);
const Steinberg::FUID controllerID(0x8A943D18, 0x25E24DE1, 0x99172026, 0x53445802);

} // namespace Sundrax
