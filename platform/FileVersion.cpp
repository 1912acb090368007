/*
 * Hands callers the version text fixed at compile time by TARN_FILE_VERSION.
 */
#include "FileVersion.h"

#ifndef TARN_FILE_VERSION
#define TARN_FILE_VERSION ""
#endif

namespace Tarn {

const char* FileVersion()
{
    return TARN_FILE_VERSION;
}

} // namespace Tarn
