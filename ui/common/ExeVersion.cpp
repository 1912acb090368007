/*
 * Copies the build's version text out; a null or empty version leaves the buffer as it was.
 */
#include "ExeVersion.h"

#include <cstring>

#include "FileVersion.h"

void GetExeFileVersion(char* buffer)
{
    if (buffer == nullptr)
        return;
    const char* version = Tarn::FileVersion();
    if (version == nullptr || *version == '\0')
        return;
    std::strncpy(buffer, version, 63);
    buffer[63] = '\0';
}
