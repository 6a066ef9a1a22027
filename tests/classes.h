// The C++ type of a number class, for tests whose cases name a class by
// their spec.
#ifndef ROLLER_RADIUS_TESTS_CLASSES_H
#define ROLLER_RADIUS_TESTS_CLASSES_H

#include <cstdint>
#include <type_traits>

#include <gtest/gtest.h>

#include "valio/valio.h"

// f called with the type of class t's values, in a std::type_identity, as
// valio itself maps a class to its type; a text's class, which no number
// case has, fails the test.
template <class F>
decltype(auto) with_number_type(std::int8_t t, F&& f)
{
    return valio::detail::with_type(t, [&](auto type) -> decltype(auto) {
        if constexpr (std::is_same_v<typename decltype(type)::type, const char*>) {
            ADD_FAILURE() << "a text's class where a number's is wanted";
            return f(std::type_identity<double>{});
        } else {
            return f(type);
        }
    });
}

#endif
