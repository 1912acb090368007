// The client's own file version, taken from the build (the CMake project
// version), e.g. "1.0.0.1".
#pragma once

namespace Tarn {

const char* FileVersion();

} // namespace Tarn
