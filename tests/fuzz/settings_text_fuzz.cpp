// The panel's settings text: any bytes as the user's settings file.
//
// Input: the file's bytes.
//
// Properties: the zoom read is 1 (the file means 100 %) or within the
// range a user can choose, never anything else; the text written for that
// zoom reads back as the same zoom.

#include "editor/panel_size.h"
#include "editor/zoom_setting.h"
#include "tests/fuzz/fuzz_support.h"

#include <cmath>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const double zoom = Sundrax::parseZoomSetting(reinterpret_cast<const char*>(data), size);
    FUZZ_CHECK(zoom == 1.0 || (zoom >= Sundrax::kMinZoom && zoom <= Sundrax::kMaxZoom));
    const std::string written = Sundrax::formatZoomSetting(zoom);
    FUZZ_CHECK(std::fabs(Sundrax::parseZoomSetting(written.data(), written.size()) - zoom) <= 0.00005);
    return 0;
}
