#pragma once
// glibc's <math.h> declares the old BSD function drem() at global scope,
// which clashes with the toolkit's top-level namespace of the same name.
// This header is force-included first in every translation unit: it lets
// <math.h> declare that function under another name, and the include guard
// keeps every later <math.h>/<cmath> from declaring it again.
#define drem vornix_libm_drem
#include <math.h>
#undef drem
