/*
 * Implements reference counting and interface lookup for FObject. A successful query adds a
 * reference the caller must release, while toFObject uses the same query to get from an interface
 * pointer back to the object and gives that reference up at once.
 */
#include "vst3/fobject.h"

#include <chrono>
#include <cstring>

namespace Steinberg {

tresult PLUGIN_API FObject::queryInterface(const TUID iid, void** obj)
{
    if (obj == nullptr)
        return kInvalidArgument;
    if (answer<FUnknown>(iid, static_cast<FUnknown*>(static_cast<IDependent*>(this)), obj) ||
        answer<IDependent>(iid, static_cast<IDependent*>(this), obj))
        return kResultOk;
    if (identityId().matches(iid))
    {
        // The pointer is stored as exactly FObject*, because toFObject casts the void* straight
        // back to that type.
        addRef();
        *obj = this;
        return kResultOk;
    }
    *obj = nullptr;
    return kNoInterface;
}

uint32 PLUGIN_API FObject::addRef()
{
    return static_cast<uint32>(++refCount);
}

uint32 PLUGIN_API FObject::release()
{
    // The result of the decrement is kept locally: once the count has dropped, another thread's
    // release may delete the object, so members must not be read again.
    const int32 left = --refCount;
    if (left == 0)
    {
        // Parked far below zero so that a release during destruction cannot delete twice.
        refCount = -1000;
        delete this;
        return 0;
    }
    return static_cast<uint32>(left);
}

bool FObject::isTypeOf(const char* name, bool) const
{
    // The chain of parent classes ends here, so the askBaseClass argument has no effect.
    return name != nullptr && std::strcmp(name, "FObject") == 0;
}

const Uid& FObject::identityId()
{
    // Different in every module load, so that it never matches across modules.
    static const Uid id = [] {
        Uid u{};
        uint64 seed = static_cast<uint64>(std::chrono::high_resolution_clock::now().time_since_epoch().count());
        seed ^= reinterpret_cast<uintptr_t>(&u);
        for (char& b : u.bytes)
        {
            seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
            b = static_cast<char>(seed >> 56);
        }
        return u;
    }();
    return id;
}

FObject* toFObject(FUnknown* unknown)
{
    void* obj = nullptr;
    if (unknown == nullptr || unknown->queryInterface(FObject::identityId(), &obj) != kResultOk)
        return nullptr;
    auto* object = static_cast<FObject*>(obj);
    // Drops the reference the query added. The returned pointer is borrowed and stays valid only
    // while someone else holds a reference.
    object->release();
    return object;
}

} // namespace Steinberg
