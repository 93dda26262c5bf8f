#pragma once
// FObject: the reference-counted base of every object handed to a host.

#include "vst3/funknown.h"

#include <atomic>
#include <cstring>

namespace Steinberg {

class FObject : public IDependent
{
public:
    FObject() = default;
    FObject(const FObject&) : refCount(1) {}
    FObject& operator=(const FObject&) { return *this; }
    virtual ~FObject() = default;

    // Answers FUnknown, IDependent and this module's FObject identity.
    tresult PLUGIN_API queryInterface(const TUID iid, void** obj) override;
    uint32 PLUGIN_API addRef() override;
    // Destroys the object when the count reaches 0.
    uint32 PLUGIN_API release() override;
    void PLUGIN_API update(FUnknown*, int32) override {}

    // Run-time class identity: each class in the chain has a name.
    virtual const char* isA() const { return getFClassName(); }
    virtual bool isA(const char* name) const { return isTypeOf(name, false); }
    virtual bool isTypeOf(const char* name, bool askBaseClass = true) const;

    static const char* getFClassName() { return "FObject"; }
    int32 getRefCount() const { return refCount.load(); }

    // Module-local identity, answered by queryInterface so that code inside
    // this module can get back from an interface pointer to its FObject.
    static const Uid& identityId();

protected:
    // Adds a reference and stores `self` when `iid` names interface I.
    template <class I>
    static bool answer(const TUID iid, I* self, void** obj)
    {
        if (!I::iid.matches(iid))
            return false;
        self->addRef();
        *obj = self;
        return true;
    }

private:
    std::atomic<int32> refCount{1};
};

// The interface pointer's FObject, when it was made in this module.
FObject* toFObject(FUnknown* unknown);

// Declares a class's name and parent for isA / isTypeOf.
#define SUNDRAX_OBJECT_CLASS(className, parentClass)                                    \
    static const char* getFClassName() { return #className; }                          \
    const char* isA() const override { return getFClassName(); }                        \
    bool isA(const char* name) const override { return isTypeOf(name, false); }         \
    bool isTypeOf(const char* name, bool askBaseClass = true) const override            \
    {                                                                                   \
        if (name != nullptr && std::strcmp(name, #className) == 0)                      \
            return true;                                                                \
        return askBaseClass && parentClass::isTypeOf(name, true);                       \
    }

} // namespace Steinberg
