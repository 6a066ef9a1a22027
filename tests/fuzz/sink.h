// Shared by the fuzz targets.
#ifndef VALIO_FUZZ_SINK_H
#define VALIO_FUZZ_SINK_H

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

// Where output that nobody checks goes.
inline std::FILE* sink()
{
    static std::FILE* f = std::fopen("/dev/null", "w");
    return f;
}

// An input stream holding the bytes; the caller closes it.
inline std::FILE* input(std::string& bytes)
{
    if (bytes.empty())
        return std::fopen("/dev/null", "r");
    return fmemopen(bytes.data(), bytes.size(), "r");
}

// The first n bytes of data, zero-filled when there are fewer.
template <class T>
T leading(const std::uint8_t* data, std::size_t size)
{
    unsigned char bytes[sizeof(T)] = {};
    for (std::size_t i = 0; i < sizeof(T) && i < size; i++)
        bytes[i] = data[i];
    T v;
    std::memcpy(&v, bytes, sizeof v);
    return v;
}

#endif
