// Platforms without an editor: hosts show their own parameter controls.
#include "controller/controller.h"

namespace Sundrax {

Steinberg::IPlugView* createEditorView(Controller*)
{
    return nullptr;
}

} // namespace Sundrax
