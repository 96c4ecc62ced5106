#pragma once

// How the compiler spells an anonymous namespace in the function names that delegates report:
// gcc writes "{anonymous}", clang (the sanitizer and web builds) "(anonymous namespace)".
#if defined(__clang__)
#define QUENVALE_ANONYMOUS_NAMESPACE "(anonymous namespace)"
#else
#define QUENVALE_ANONYMOUS_NAMESPACE "{anonymous}"
#endif
