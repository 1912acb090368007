// The client's own version, as the windows show it.
#pragma once

// Copies the client's file version (from the build) into a buffer of at
// least 64 bytes, at most 63 bytes of text and a zero; nothing for a null
// buffer.
void GetExeFileVersion(char* buffer);
