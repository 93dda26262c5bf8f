/*
 * Creates the processor directly, without loading a bundle, and hands it out as an IComponent.
 */
#include "tools/render/processor_source.h"

#include "processor/processor.h"

namespace Render {

Steinberg::IPtr<Steinberg::Vst::IComponent> openProcessor(std::string& error)
{
    Steinberg::FUnknown* unknown = Sundrax::Processor::create(nullptr);
    if (unknown == nullptr)
    {
        error = "cannot create the processor";
        return {};
    }
    auto component = Steinberg::queryTo<Steinberg::Vst::IComponent>(unknown);
    // The query holds its own reference, so the one from create is given back whether or not it
    // succeeded.
    unknown->release();
    if (!component)
        error = "the processor offers no IComponent interface";
    return component;
}

} // namespace Render
