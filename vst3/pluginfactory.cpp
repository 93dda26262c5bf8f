/*
 * Keeps a list of plug-in classes and gives hosts their descriptions and new objects. Registration
 * appends an entry, and the index a host passes to the class info calls is the position in that
 * list, so registration order is the order hosts see. An entry holds an 8-bit and a UTF-16 record:
 * 8-bit registrations are widened on entry, while a UTF-16 one leaves the 8-bit record zeroed. The
 * factory counts its own references and deletes itself when the count reaches zero.
 */
#include "vst3/pluginfactory.h"

#include "vst3/ustring.h"

#include <cstring>

namespace Steinberg {

IPluginFactory* gPluginFactory = nullptr;

namespace {
// Bounded copy that zero-fills the rest of the field.
template <size_t N>
void copyField(char8 (&dst)[N], const char8 (&src)[N])
{
    std::memset(dst, 0, N);
    // A source that uses all N bytes is copied without a terminator, just as it stood in the
    // original field.
    std::strncpy(dst, src, N);
}

// Widens each byte as a signed char; the last unit is always a terminator.
template <size_t N>
void widenField(char16 (&dst)[N], const char8* src, size_t srcSize)
{
    std::memset(dst, 0, sizeof(dst));
    // Passing the source size keeps the read inside a source field that is shorter than the
    // destination and has no terminator. Bytes above 0x7F are sign-extended, so 0xE9 becomes
    // 0xFFE9.
    UString(dst, N).fromAscii(src, static_cast<int32>(srcSize));
}

PClassInfoW toUnicode(const PClassInfo2& in)
{
    PClassInfoW out;
    std::memset(&out, 0, sizeof(out));
    std::memcpy(out.cid, in.cid, sizeof(TUID));
    out.cardinality = in.cardinality;
    copyField(out.category, in.category);
    widenField(out.name, in.name, sizeof(in.name));
    out.classFlags = in.classFlags;
    copyField(out.subCategories, in.subCategories);
    widenField(out.vendor, in.vendor, sizeof(in.vendor));
    widenField(out.version, in.version, sizeof(in.version));
    widenField(out.sdkVersion, in.sdkVersion, sizeof(in.sdkVersion));
    return out;
}
} // namespace

CPluginFactory::CPluginFactory(const PFactoryInfo& info) : factoryInfo(info) {}

CPluginFactory::~CPluginFactory()
{
    // Clears the global only if it points here, so destroying one factory leaves another's
    // registration in place.
    if (gPluginFactory == this)
        gPluginFactory = nullptr;
}

bool CPluginFactory::registerClass(const PClassInfo* info, CreateFunction create, void* context)
{
    if (info == nullptr || create == nullptr)
        return false;
    PClassInfo2 info2;
    std::memset(&info2, 0, sizeof(info2));
    // Fills just the leading fields the two records share; those PClassInfo2 adds stay zero from
    // the memset and reach the host as empty texts and zero flags.
    std::memcpy(&info2, info, sizeof(PClassInfo));
    return registerClass(&info2, create, context);
}

// Ids are not checked for duplicates: a second class with the same id is listed and counted, but
// createInstance stops at the first.
bool CPluginFactory::registerClass(const PClassInfo2* info, CreateFunction create, void* context)
{
    if (info == nullptr || create == nullptr)
        return false;
    ClassEntry entry;
    entry.info8 = *info;
    entry.info16 = toUnicode(*info);
    entry.create = create;
    entry.context = context;
    entry.isUnicode = false;
    classes.push_back(entry);
    return true;
}

bool CPluginFactory::registerClass(const PClassInfoW* info, CreateFunction create, void* context)
{
    if (info == nullptr || create == nullptr)
        return false;
    ClassEntry entry;
    // No narrowing is attempted, so even the id is zero in this record. Lookups by id must
    // therefore use info16, which is filled for both kinds of entry.
    std::memset(&entry.info8, 0, sizeof(entry.info8));
    entry.info16 = *info;
    entry.create = create;
    entry.context = context;
    entry.isUnicode = true;
    classes.push_back(entry);
    return true;
}

tresult PLUGIN_API CPluginFactory::queryInterface(const TUID iid, void** obj)
{
    if (obj == nullptr)
        return kInvalidArgument;
    // The interfaces form one inheritance chain, so a single IPluginFactory3 pointer serves all
    // four ids.
    if (IPluginFactory::iid.matches(iid) || IPluginFactory2::iid.matches(iid) ||
        IPluginFactory3::iid.matches(iid) || FUnknown::iid.matches(iid))
    {
        addRef();
        *obj = static_cast<IPluginFactory3*>(this);
        return kResultOk;
    }
    *obj = nullptr;
    return kNoInterface;
}

uint32 PLUGIN_API CPluginFactory::addRef()
{
    return static_cast<uint32>(++refCount);
}

uint32 PLUGIN_API CPluginFactory::release()
{
    // The decrement's own result is kept in a local because another thread may release the last
    // reference right after it; reading refCount again could touch a deleted object.
    const int32 left = --refCount;
    if (left == 0)
    {
        delete this;
        return 0;
    }
    return static_cast<uint32>(left);
}

tresult PLUGIN_API CPluginFactory::getFactoryInfo(PFactoryInfo* info)
{
    if (info != nullptr)
        *info = factoryInfo;
    return kResultOk;
}

tresult CPluginFactory::copyClassInfo8(int32 index, void* info, size_t size) const
{
    if (info == nullptr || index < 0 || index >= static_cast<int32>(classes.size()))
        return kInvalidArgument;
    const ClassEntry& entry = classes[static_cast<size_t>(index)];
    if (entry.isUnicode)
    {
        // kResultFalse with a zeroed record marks a valid index whose class has only UTF-16 data,
        // which getClassInfoUnicode returns. A bad index gives kInvalidArgument and leaves the
        // output untouched.
        std::memset(info, 0, size);
        return kResultFalse;
    }
    // PClassInfo is the first part of PClassInfo2.
    std::memcpy(info, &entry.info8, size);
    return kResultOk;
}

tresult PLUGIN_API CPluginFactory::getClassInfo(int32 index, PClassInfo* info)
{
    return copyClassInfo8(index, info, sizeof(PClassInfo));
}

tresult PLUGIN_API CPluginFactory::getClassInfo2(int32 index, PClassInfo2* info)
{
    return copyClassInfo8(index, info, sizeof(PClassInfo2));
}

tresult PLUGIN_API CPluginFactory::getClassInfoUnicode(int32 index, PClassInfoW* info)
{
    if (info == nullptr || index < 0 || index >= countClasses())
        return kInvalidArgument;
    *info = classes[static_cast<size_t>(index)].info16;
    return kResultOk;
}

tresult PLUGIN_API CPluginFactory::createInstance(FIDString cid, FIDString iid, void** obj)
{
    for (const ClassEntry& entry : classes)
    {
        // Ids are 16 raw bytes that may contain zeros, hence memcmp although the parameter has a
        // string type.
        if (cid == nullptr || std::memcmp(entry.info16.cid, cid, sizeof(TUID)) != 0)
            continue;
        if (FUnknown* instance = entry.create(entry.context))
        {
            const tresult result = instance->queryInterface(iid, obj);
            // Drops the reference that came from create. After a successful query the count goes
            // from two to one, the caller's; after a refused query this gives up the factory's
            // only hold on the object.
            instance->release();
            if (result == kResultOk)
                return kResultOk;
        }
        // The search ends at the first matching id, even if its create function returned null or
        // the interface was refused.
        break;
    }
    if (obj != nullptr)
        *obj = nullptr;
    return kNoInterface;
}

tresult PLUGIN_API CPluginFactory::setHostContext(FUnknown*)
{
    // The plug-in needs nothing from the host's context (no run loop, no timers).
#if SUNDRAX_COM_COMPATIBLE
    return kNotImplemented;
#else
    return kResultTrue;
#endif
}

} // namespace Steinberg
