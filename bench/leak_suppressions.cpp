// The leak checker's suppressions of the tests, for the benchmarks run in the sanitized build.
#include "../tests/support/leak_suppressions.h"
