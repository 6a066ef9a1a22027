// Compiled by the tests, not built.  With -std=c++20 and the project's
// version as PROJECT_MAJOR, _MINOR and _PATCH it must compile; with an
// older standard the header must stop at its one #error.
#include "valio/valio.h"

static_assert(VALIO_VERSION_MAJOR == PROJECT_MAJOR && VALIO_VERSION_MINOR == PROJECT_MINOR &&
                  VALIO_VERSION_PATCH == PROJECT_PATCH,
              "VALIO_VERSION_* in valio/valio_c.h differ from the project's version");

int main() {}
