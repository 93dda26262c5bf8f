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
    FUZZ_CHECK(zoom == 1.0 || (zoom >= Sundrax::kMinZoom && zoom <= Sundrax::kMaxZoom), "zoom %.17g read", zoom);
    const std::string written = Sundrax::formatZoomSetting(zoom);
    const double again = Sundrax::parseZoomSetting(written.data(), written.size());
    FUZZ_CHECK(std::fabs(again - zoom) <= 0.00005, "zoom %.17g written as \"%s\" reads %.17g", zoom, written.c_str(),
               again);
    return 0;
}
