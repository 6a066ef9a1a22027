// vpr and ndec on a fuzzed spec and fuzzed bytes for a value of the class
// that the spec names.  Input: 16 value bytes, then the spec.
#include <cstdint>
#include <cstring>
#include <string>
#include <type_traits>

#include "sink.h"
#include "valio/valio.h"

namespace {

struct Bytes {
    unsigned char b[16];
};

template <class T>
void show(const Bytes& value, const char* spec)
{
    T v;
    std::memcpy(&v, value.b, sizeof v);
    valio::vpr(sink(), "v", static_cast<const void*>(&v), spec);
    if constexpr (std::is_floating_point_v<T>) {
        int n = valio::ndec(&v, spec);
        if (n < 0 || n > 10)
            __builtin_trap();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    auto value = leading<Bytes>(data, size);
    std::size_t skip = size < sizeof value ? size : sizeof value;
    std::string spec(reinterpret_cast<const char*>(data) + skip, size - skip);
    const char* s = spec.c_str();  // the spec ends at its first NUL
    switch (valio::cf(sink(), s)) {
    case valio::c_char: show<char>(value, s); break;
    case valio::c_text: {
        std::string text(reinterpret_cast<const char*>(value.b), sizeof value.b);
        valio::vpr(sink(), "v", text.c_str(), s);
        valio::vpr(sink(), "v", text, valio::runtime(s));
        break;
    }
    case valio::c_short: show<short>(value, s); break;
    case valio::c_ushort: show<unsigned short>(value, s); break;
    case valio::c_int: show<int>(value, s); break;
    case valio::c_uint: show<unsigned>(value, s); break;
    case valio::c_long: show<long>(value, s); break;
    case valio::c_ulong: show<unsigned long>(value, s); break;
    case valio::c_float: show<float>(value, s); break;
    case valio::c_double: show<double>(value, s); break;
    default:
        valio::vpr(sink(), "v", static_cast<const void*>(value.b), s);
        break;  // unusable: nothing is read
    }
    // The typed front must refuse a spec of another class before reading.
    valio::vpr(sink(), "v", leading<double>(data, size), valio::runtime(s));
    return 0;
}
