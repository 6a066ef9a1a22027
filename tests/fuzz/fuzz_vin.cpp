// vin on a fuzzed default, spec and reply, into a target of the class that
// the spec names.  Input: 8 bytes of the default (a double), the spec up to
// a newline, then the reply bytes as standard input.
#include <cstdint>
#include <cstring>
#include <string>

#include "sink.h"
#include "valio/valio.h"

namespace {

template <class T>
void enter(std::FILE* in, const char* spec, double dflt)
{
    T v{};
    valio::vin(in, sink(), "v", static_cast<void*>(&v), spec, dflt, "mm");
}

void enter_text(std::FILE* in, const char* spec)
{
    char text[valio::text_size] = "abc";
    valio::vin(in, sink(), "v", static_cast<char*>(text), spec, 0, "mm");
    if (std::memchr(text, '\0', sizeof text) == nullptr)
        __builtin_trap();
    std::rewind(in);
    std::string s = "abc";
    valio::vin(in, sink(), "v", s, valio::runtime(spec), 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    auto dflt = leading<double>(data, size);
    std::size_t skip = size < sizeof dflt ? size : sizeof dflt;
    std::string rest(reinterpret_cast<const char*>(data) + skip, size - skip);
    std::size_t nl = rest.find('\n');
    std::string spec = rest.substr(0, nl);
    std::string reply = nl == std::string::npos ? "" : rest.substr(nl + 1);
    const char* s = spec.c_str();  // the spec ends at its first NUL

    std::FILE* in = input(reply);
    switch (valio::cf(sink(), s)) {
    case valio::c_char: enter<char>(in, s, dflt); break;
    case valio::c_text: enter_text(in, s); break;
    case valio::c_short: enter<short>(in, s, dflt); break;
    case valio::c_ushort: enter<unsigned short>(in, s, dflt); break;
    case valio::c_int: enter<int>(in, s, dflt); break;
    case valio::c_uint: enter<unsigned>(in, s, dflt); break;
    case valio::c_long: enter<long>(in, s, dflt); break;
    case valio::c_ulong: enter<unsigned long>(in, s, dflt); break;
    case valio::c_float: enter<float>(in, s, dflt); break;
    case valio::c_double: enter<double>(in, s, dflt); break;
    default: {
        double untouched = 0;  // an unusable spec reads and stores nothing
        valio::vin(in, sink(), "v", static_cast<void*>(&untouched), s, dflt, "mm");
        break;
    }
    }
    std::fclose(in);
    return 0;
}
