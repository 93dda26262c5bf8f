#pragma once
// FUnknown, interface identifiers and their byte order.

#include "vst3/base_types.h"

#include <cstring>

namespace Steinberg {

// A 16-byte identifier built from four 32-bit words. Windows stores it in the
// COM GUID layout (word 1 little-endian, the two halves of word 2 each
// little-endian, words 3 and 4 big-endian); Linux stores all four words
// big-endian. Only FUnknown's id reads the same in both orders.
struct Uid
{
    char bytes[16];

    // Compares with raw bytes handed over by a host (never by address).
    bool matches(const char* raw) const { return raw != nullptr && std::memcmp(bytes, raw, 16) == 0; }
    operator const char*() const { return bytes; }
};

constexpr Uid makeUid(uint32 w1, uint32 w2, uint32 w3, uint32 w4)
{
    Uid u{};
    auto put = [&u](int at, uint32 w, bool bigEndian, int count) {
        for (int i = 0; i < count; ++i)
        {
            const int shift = bigEndian ? 8 * (count - 1 - i) : 8 * i;
            u.bytes[at + i] = static_cast<char>((w >> shift) & 0xFF);
        }
    };
#if SUNDRAX_COM_COMPATIBLE
    put(0, w1, false, 4);
    put(4, w2 >> 16, false, 2);
    put(6, w2 & 0xFFFF, false, 2);
#else
    put(0, w1, true, 4);
    put(4, w2, true, 4);
#endif
    put(8, w3, true, 4);
    put(12, w4, true, 4);
    return u;
}

// Gives an interface its identifier as a class constant; instances stay data-free.
#define SUNDRAX_INTERFACE_ID(w1, w2, w3, w4) \
    static constexpr ::Steinberg::Uid iid = ::Steinberg::makeUid(w1, w2, w3, w4);

class FUnknown
{
public:
    virtual tresult PLUGIN_API queryInterface(const TUID iid, void** obj) = 0;
    virtual uint32 PLUGIN_API addRef() = 0;
    virtual uint32 PLUGIN_API release() = 0;
    SUNDRAX_INTERFACE_ID(0x00000000, 0x00000000, 0xC0000000, 0x00000046)
};

// Receives change notifications; implemented by FObject.
class IDependent : public FUnknown
{
public:
    enum ChangeMessage { kWillChange, kChanged, kDestroyed, kWillDestroy };
    virtual void PLUGIN_API update(FUnknown* changedUnknown, int32 message) = 0;
    SUNDRAX_INTERFACE_ID(0xF52B7AAE, 0xDE72416D, 0x8AF18ACE, 0x9DD7BD5E)
};

// Holds one reference on an interface and releases it when it goes.
template <class I>
class IPtr
{
public:
    IPtr() = default;
    // Takes over a reference the caller already owns.
    static IPtr adopt(I* p)
    {
        IPtr r;
        r.ptr = p;
        return r;
    }
    // Adds a reference of its own.
    explicit IPtr(I* p) : ptr(p)
    {
        if (ptr)
            ptr->addRef();
    }
    IPtr(const IPtr& o) : IPtr(o.ptr) {}
    IPtr(IPtr&& o) noexcept : ptr(o.ptr) { o.ptr = nullptr; }
    IPtr& operator=(IPtr o) noexcept
    {
        I* t = ptr;
        ptr = o.ptr;
        o.ptr = t;
        return *this;
    }
    ~IPtr()
    {
        if (ptr)
            ptr->release();
    }
    I* get() const { return ptr; }
    I* operator->() const { return ptr; }
    explicit operator bool() const { return ptr != nullptr; }
    I* detach()
    {
        I* t = ptr;
        ptr = nullptr;
        return t;
    }

private:
    I* ptr = nullptr;
};

// Asks `unknown` for interface I; the result holds the reference the query added.
template <class I>
IPtr<I> queryTo(FUnknown* unknown)
{
    void* obj = nullptr;
    if (unknown == nullptr || unknown->queryInterface(I::iid, &obj) != kResultOk)
        return {};
    return IPtr<I>::adopt(static_cast<I*>(obj));
}

} // namespace Steinberg
