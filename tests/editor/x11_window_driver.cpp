/*
 * Supplies the window tests with an X11Driver, owned through the WindowDriver interface.
 */
#include "tests/editor/x11_window_driver.h"

namespace EditorTests {

std::unique_ptr<WindowDriver> makeWindowDriver()
{
    return std::make_unique<X11Driver>();
}

} // namespace EditorTests
