// One pass of a fuzz target's check over the inputs kept beside it, without
// libFuzzer: linked with the target's LLVMFuzzerTestOneInput in the test
// build (any compiler, the sanitizers of that build), so the suite runs the
// seeds and the regressions on every run. Arguments are folders, whose
// regular files are each one input (in name order), or single files. Each
// input is copied into a buffer of exactly its size, so a look past its end
// is caught. A check that fails ends the process (abort or a sanitizer);
// the input's name is printed before it runs. A folder that holds no input
// fails: a pass over nothing checks nothing.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);
// Only some targets have one.
extern "C" __attribute__((weak)) int LLVMFuzzerInitialize(int* argc, char*** argv);

namespace {

bool ReadInput(const std::filesystem::path& path, std::vector<char>& bytes)
{
    std::ifstream in(path, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

} // namespace

int main(int argc, char** argv)
{
    namespace fs = std::filesystem;
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s FOLDER|FILE...\n", argv[0]);
        return 2;
    }
    std::vector<fs::path> inputs;
    for (int i = 1; i < argc; ++i) {
        const fs::path arg = argv[i];
        std::error_code error;
        if (fs::is_regular_file(arg, error)) {
            inputs.push_back(arg);
            continue;
        }
        std::vector<fs::path> files;
        for (fs::directory_iterator it(arg, error), end; !error && it != end; it.increment(error))
            if (it->is_regular_file())
                files.push_back(it->path());
        if (error || files.empty()) {
            std::fprintf(stderr, "%s: no input there\n", arg.c_str());
            return 2;
        }
        std::sort(files.begin(), files.end());
        inputs.insert(inputs.end(), files.begin(), files.end());
    }
    if (LLVMFuzzerInitialize != nullptr)
        LLVMFuzzerInitialize(&argc, &argv);
    std::vector<char> bytes;
    for (const fs::path& path : inputs) {
        std::printf("%s\n", path.c_str());
        std::fflush(stdout);
        if (!ReadInput(path, bytes)) {
            std::fprintf(stderr, "%s: cannot be read\n", path.c_str());
            return 2;
        }
        // Exactly the input's bytes on the heap (one byte for an empty one,
        // none of it the input's).
        const std::unique_ptr<uint8_t[]> data(new uint8_t[std::max<size_t>(bytes.size(), 1)]);
        std::copy(bytes.begin(), bytes.end(), data.get());
        LLVMFuzzerTestOneInput(data.get(), bytes.size());
    }
    std::printf("%zu passed, 0 failed\n", inputs.size());
    return 0;
}
