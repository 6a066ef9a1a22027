// The calculator's whole dialogue on fuzzed reply bytes.  A run either
// prints a radius and succeeds, or prints none and fails.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "roller.h"
#include "sink.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::string replies(reinterpret_cast<const char*>(data), size);
    std::FILE* in = input(replies);
    char* buf = nullptr;
    std::size_t len = 0;
    std::FILE* out = open_memstream(&buf, &len);
    int status = roller_radius(in, out, sink());
    std::fclose(out);
    std::fclose(in);
    bool radius = std::string(buf, len).find("\nRadius of curvature = ") != std::string::npos;
    std::free(buf);
    if (status != (radius ? 0 : 1))
        __builtin_trap();
    return 0;
}
