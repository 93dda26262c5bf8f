#pragma once
// The module's class factory: a list of registered classes with their
// records and create functions.

#include "vst3/ipluginfactory.h"

#include <atomic>
#include <vector>

namespace Steinberg {

// Makes a new object for the factory; returns it with its one reference, or null.
using CreateFunction = FUnknown* (*)(void* context);

class CPluginFactory : public IPluginFactory3
{
public:
    explicit CPluginFactory(const PFactoryInfo& info);
    virtual ~CPluginFactory();

    bool registerClass(const PClassInfo* info, CreateFunction create, void* context = nullptr);
    bool registerClass(const PClassInfo2* info, CreateFunction create, void* context = nullptr);
    bool registerClass(const PClassInfoW* info, CreateFunction create, void* context = nullptr);

    tresult PLUGIN_API queryInterface(const TUID iid, void** obj) override;
    uint32 PLUGIN_API addRef() override;
    uint32 PLUGIN_API release() override;

    tresult PLUGIN_API getFactoryInfo(PFactoryInfo* info) override;
    int32 PLUGIN_API countClasses() override { return static_cast<int32>(classes.size()); }
    tresult PLUGIN_API getClassInfo(int32 index, PClassInfo* info) override;
    // Takes the first class whose id matches; the caller ends up with exactly
    // the reference its query added.
    tresult PLUGIN_API createInstance(FIDString cid, FIDString iid, void** obj) override;
    tresult PLUGIN_API getClassInfo2(int32 index, PClassInfo2* info) override;
    tresult PLUGIN_API getClassInfoUnicode(int32 index, PClassInfoW* info) override;
    tresult PLUGIN_API setHostContext(FUnknown* context) override;

private:
    struct ClassEntry
    {
        PClassInfo2 info8;
        PClassInfoW info16;
        CreateFunction create;
        void* context;
        bool isUnicode; // registered in UTF-16 form only
    };

    // The 8-bit record, or its first `size` bytes; zeros for a UTF-16-only class.
    tresult copyClassInfo8(int32 index, void* info, size_t size) const;

    std::atomic<int32> refCount{1};
    PFactoryInfo factoryInfo;
    std::vector<ClassEntry> classes;
};

// The module's factory while one exists; cleared when it is destroyed.
extern IPluginFactory* gPluginFactory;

} // namespace Steinberg
