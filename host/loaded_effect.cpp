/*
 * Brings a plug-in up in the order a host does and takes it down in reverse. load opens the
 * module, creates and initializes the processor, finds or creates its controller, connects the two
 * and copies the processor's state across. If a step fails, the half-built object is destroyed on
 * return, so the destructor must cope with members that are still empty.
 */
#include "host/loaded_effect.h"

#include "host/memory_stream.h"
#include "vst3/ivstmessage.h"


namespace SundraxHost {

std::unique_ptr<LoadedEffect> LoadedEffect::load(const std::string& path, std::string& error)
{
    std::unique_ptr<LoadedEffect> effect(new LoadedEffect);
    effect->mod = PluginModule::open(path, error);
    if (!effect->mod)
        return nullptr;
    IPluginFactory* factory = effect->mod->factory();

    PClassInfo info{};
    if (!effect->mod->findClass("Audio Module Class", info))
    {
        error = "no audio module class in " + effect->mod->binaryPath();
        return nullptr;
    }

    effect->hostApp = IPtr<HostApplication>::adopt(new HostApplication);
    // A plain pointer handed to both objects; hostApp keeps the context alive until they have been
    // released.
    FUnknown* context = static_cast<IHostApplication*>(effect->hostApp.get());

    void* obj = nullptr;
    if (factory->createInstance(info.cid, IComponent::iid, &obj) != kResultOk || obj == nullptr)
    {
        error = "the factory did not create the processor";
        return nullptr;
    }
    effect->comp = IPtr<IComponent>::adopt(static_cast<IComponent*>(obj));
    if (effect->comp->initialize(context) != kResultOk)
    {
        error = "the processor refused initialize";
        // Dropped here so that the destructor does not call terminate on an object whose
        // initialize failed.
        effect->comp = {};
        return nullptr;
    }

    // A single-object plug-in would be its own controller; ours is separate.
    IPtr<IEditController> single = queryTo<IEditController>(effect->comp.get());
    if (single)
    {
        // Already initialized as the processor; the flag keeps the destructor from terminating the
        // same object twice.
        effect->ctrl = single;
        effect->singleObject = true;
    }
    else
    {
        TUID controllerClass;
        if (effect->comp->getControllerClassId(controllerClass) != kResultTrue)
        {
            error = "the processor names no controller class";
            return nullptr;
        }
        obj = nullptr;
        if (factory->createInstance(controllerClass, IEditController::iid, &obj) != kResultOk || obj == nullptr)
        {
            error = "the factory did not create the controller";
            return nullptr;
        }
        effect->ctrl = IPtr<IEditController>::adopt(static_cast<IEditController*>(obj));
        if (effect->ctrl->initialize(context) != kResultOk)
        {
            error = "the controller refused initialize";
            effect->ctrl = {};
            return nullptr;
        }
    }

    IPtr<IConnectionPoint> a = queryTo<IConnectionPoint>(effect->comp.get());
    IPtr<IConnectionPoint> b = queryTo<IConnectionPoint>(effect->ctrl.get());
    // An object that is both processor and controller must not be connected to itself.
    if (a && b && a.get() != b.get())
    {
        a->connect(b.get());
        b->connect(a.get());
        effect->connected = true;
    }

    effect->syncControllerFromProcessor();
    return effect;
}

bool LoadedEffect::syncControllerFromProcessor()
{
    IPtr<MemoryStream> stream = IPtr<MemoryStream>::adopt(new MemoryStream);
    if (comp->getState(stream.get()) != kResultOk)
        return false;
    // getState leaves the stream at the end of what it wrote, and the controller has to read from
    // the start.
    stream->rewind();
    return ctrl->setComponentState(stream.get()) == kResultOk;
}

LoadedEffect::~LoadedEffect()
{
    // The two sides let go of each other while both are still initialized; terminate comes after.
    if (connected)
    {
        IPtr<IConnectionPoint> a = queryTo<IConnectionPoint>(comp.get());
        IPtr<IConnectionPoint> b = queryTo<IConnectionPoint>(ctrl.get());
        if (a && b)
        {
            a->disconnect(b.get());
            b->disconnect(a.get());
        }
    }
    if (ctrl && !singleObject)
        ctrl->terminate();
    if (comp)
        comp->terminate();
    // These references go before the module does, because the code that runs on their release
    // lives in its binary.
    ctrl = {};
    comp = {};
    hostApp = {};
}

} // namespace SundraxHost
