/*
 * Lets a host list a module's classes and create objects of them. The host asks countClasses for
 * the number, fetches one record per index from 0 to count - 1, and passes the cid found there to
 * createInstance. The three factory interfaces extend one another, so one object can serve them
 * all, each step adding a fuller record of the same class.
 */
#pragma once
// The class factory a module exports, and the records that describe it.

#include "vst3/funknown.h"

namespace Steinberg {

struct PFactoryInfo
{
    enum FactoryFlags : int32
    {
        kNoFlags = 0,
        kClassesDiscardable = 1 << 0,
        kLicenseCheck = 1 << 1,
        // Bit 2 (value 4) is skipped, so the flags run 1, 2, 8, 16; closing the gap would change
        // what a host reads from the flags field.
        kComponentNonDiscardable = 1 << 3,
        kUnicode = 1 << 4,
    };
    enum { kURLSize = 256, kEmailSize = 128, kNameSize = 64 };

    char8 vendor[kNameSize];
    char8 url[kURLSize];
    char8 email[kEmailSize];
    int32 flags;
};

constexpr int32 kManyInstances = 0x7FFFFFFF;

struct PClassInfo
{
    enum { kCategorySize = 32, kNameSize = 64 };
    TUID cid;
    int32 cardinality;
    char8 category[kCategorySize];
    char8 name[kNameSize];
};

struct PClassInfo2
{
    enum { kVendorSize = 64, kVersionSize = 64, kSubCategoriesSize = 128 };
    TUID cid;
    int32 cardinality;
    char8 category[PClassInfo::kCategorySize];
    char8 name[PClassInfo::kNameSize];
    uint32 classFlags;
    char8 subCategories[kSubCategoriesSize];
    char8 vendor[kVendorSize];
    char8 version[kVersionSize];
    char8 sdkVersion[kVersionSize];
};

struct PClassInfoW
{
    TUID cid;
    int32 cardinality;
    char8 category[PClassInfo::kCategorySize];
    // The size counts char16 elements, so this field takes 64 * 2 = 128 bytes, while category and
    // subCategories stay char8 as in PClassInfo2.
    char16 name[PClassInfo::kNameSize];
    uint32 classFlags;
    char8 subCategories[PClassInfo2::kSubCategoriesSize];
    char16 vendor[PClassInfo2::kVendorSize];
    char16 version[PClassInfo2::kVersionSize];
    char16 sdkVersion[PClassInfo2::kVersionSize];
};

enum ComponentFlags : uint32 { kDistributable = 1 << 0, kSimpleModeSupported = 1 << 1 };

class IPluginFactory : public FUnknown
{
public:
    virtual tresult PLUGIN_API getFactoryInfo(PFactoryInfo* info) = 0;
    virtual int32 PLUGIN_API countClasses() = 0;
    virtual tresult PLUGIN_API getClassInfo(int32 index, PClassInfo* info) = 0;
    // Both ids are 16 raw bytes despite the string type: they can contain zero bytes, so string
    // functions must not measure or compare them.
    virtual tresult PLUGIN_API createInstance(FIDString cid, FIDString iid, void** obj) = 0;
    SUNDRAX_INTERFACE_ID(0x7A4D811C, 0x52114A1F, 0xAED9D2EE, 0x0B43BF9F)
};

class IPluginFactory2 : public IPluginFactory
{
public:
    virtual tresult PLUGIN_API getClassInfo2(int32 index, PClassInfo2* info) = 0;
    SUNDRAX_INTERFACE_ID(0x0007B650, 0xF24B4C0B, 0xA464EDB9, 0xF00B2ABB)
};

class IPluginFactory3 : public IPluginFactory2
{
public:
    virtual tresult PLUGIN_API getClassInfoUnicode(int32 index, PClassInfoW* info) = 0;
    virtual tresult PLUGIN_API setHostContext(FUnknown* context) = 0;
    SUNDRAX_INTERFACE_ID(0x4555A2AB, 0xC1234E57, 0x9B122910, 0x36878931)
};

} // namespace Steinberg
