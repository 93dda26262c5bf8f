#pragma once
// A class identifier: 16 bytes in the platform's order, built from four words.

#include "vst3/funknown.h"

#include <string>

namespace Steinberg {

class FUID
{
public:
    FUID() = default;
    FUID(uint32 w1, uint32 w2, uint32 w3, uint32 w4) : uid(makeUid(w1, w2, w3, w4)) {}

    static FUID fromTUID(const char* raw);
    void toTUID(TUID dest) const { std::memcpy(dest, uid.bytes, 16); }
    const char* data() const { return uid.bytes; }
    operator const char*() const { return uid.bytes; }

    bool isValid() const;
    bool operator==(const FUID& o) const { return std::memcmp(uid.bytes, o.uid.bytes, 16) == 0; }
    bool operator!=(const FUID& o) const { return !(*this == o); }

    // The four words, read back with the platform's byte order.
    uint32 getLong1() const;
    uint32 getLong2() const;
    uint32 getLong3() const;
    uint32 getLong4() const;
    // 32 upper-case hex digits, the four words in order (the same on every platform).
    std::string toString() const;

private:
    Uid uid{};
};

} // namespace Steinberg
