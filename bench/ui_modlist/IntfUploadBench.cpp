// A 64 MiB module firmware upload (PostIntfFirmware) beside a bare libcurl
// multipart POST of the same file, both to the fake host's HTTP service on a
// loopback address, by turns, medians of the runs. Goals: ratio <= 1.1, and
// a peak memory growth during an upload that does not grow with the file:
// the growth for a 64 MiB file at most 0.1 MiB more per MiB of file than
// for a 16 MiB file (a copy of the file would add 1 MiB per MiB).
#include <benchmark/benchmark.h>
#include <curl/curl.h>
#include <malloc.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include "BenchHost.h"
#include "Judge.h"
#include "FakeHost.h"
#include "FakeHttp.h"
#include "IntfUpload.h"

namespace {

std::unique_ptr<FakeHost::CFakeHost> gHost;
std::string gPath;
std::string gSmallPath; // the file of the memory growth's smaller upload
constexpr long long kFileSize = 64ll << 20;
constexpr long long kSmallFileSize = 16ll << 20;

std::string Url()
{
    return Iot::IntfUploadUrl(gHost->Address(), 12);
}

bool WriteFirmware(const std::string& path, long long size)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    std::vector<char> block(1 << 20);
    unsigned state = 12345;
    for (char& c : block) {
        state = state * 1103515245u + 12345u;
        c = static_cast<char>(state >> 24);
    }
    for (long long written = 0; written < size; written += static_cast<long long>(block.size()))
        out.write(block.data(), static_cast<std::streamsize>(block.size()));
    return static_cast<bool>(out);
}

size_t Discard(char*, size_t size, size_t count, void*)
{
    return size * count;
}

bool BarePost()
{
    CURL* c = curl_easy_init();
    curl_mime* mime = curl_mime_init(c);
    curl_mimepart* part = curl_mime_addpart(mime);
    curl_mime_name(part, "uploaded_file");
    curl_mime_filedata(part, gPath.c_str());
    curl_mime_type(part, "dat");
    curl_slist* headers = curl_slist_append(nullptr, "Expect:");
    const std::string url = Url();
    curl_easy_setopt(c, CURLOPT_URL, url.c_str());
    curl_easy_setopt(c, CURLOPT_MIMEPOST, mime);
    curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(c, CURLOPT_PROXY, "");
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, Discard);
    const bool ok = curl_easy_perform(c) == CURLE_OK;
    curl_slist_free_all(headers);
    curl_mime_free(mime);
    curl_easy_cleanup(c);
    return ok;
}

bool ClientPost(const std::string& path)
{
    Iot::CIntfFirmwareFile file;
    std::string reply, error;
    if (!file.Open(path, &error))
        return false;
    return Iot::PostIntfFirmware(Url(), file, "fw.bin", &reply, &error);
}

void BM_IntfUpload64MiB(benchmark::State& state)
{
    for (auto _ : state)
        if (!ClientPost(gPath))
            state.SkipWithError("upload failed");
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kFileSize);
}
BENCHMARK(BM_IntfUpload64MiB)->UseRealTime()->MinTime(1.0)->Repetitions(Bench::kTurns)->Unit(benchmark::kMillisecond);

void BM_BareCurlPost64MiB(benchmark::State& state)
{
    for (auto _ : state)
        if (!BarePost())
            state.SkipWithError("bare post failed");
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kFileSize);
}
BENCHMARK(BM_BareCurlPost64MiB)->UseRealTime()->MinTime(1.0)->Repetitions(Bench::kTurns)->Unit(benchmark::kMillisecond);

// The growth of the process's resident peak during one upload of the file
// at `path` (MiB), the allocator's free memory given back first, so that a
// buffer that grows with the file shows even where an earlier upload left
// its room; negative when the upload failed or the host did not take every
// byte.
double UploadGrowthMiB(const std::string& path, long long size)
{
    malloc_trim(0);
    if (!Bench::ResetPeak())
        return -1;
    const long before = Bench::StatusKiB("VmHWM:");
    const bool ok = ClientPost(path);
    const long after = Bench::StatusKiB("VmHWM:");
    const auto uploads = FakeHost::HttpUploads(*gHost);
    const bool whole = !uploads.empty() && uploads.back().size == static_cast<uint64_t>(size);
    return ok && whole && before >= 0 && after >= 0 ? static_cast<double>(after - before) / 1024.0 : -1;
}

// The memory that an upload takes beyond the process's size before it, for
// a file of 16 MiB and one of 64 MiB, after one upload of the smaller file
// (what the first upload sets up once is no growth); what the second takes
// more, per MiB of file more, is what grows with the file.
void BM_IntfUploadMemory(benchmark::State& state)
{
    double small = 0;
    double large = 0;
    for (auto _ : state) {
        ClientPost(gSmallPath);
        small = UploadGrowthMiB(gSmallPath, kSmallFileSize);
        large = UploadGrowthMiB(gPath, kFileSize);
    }
    if (small < 0 || large < 0)
        state.SkipWithError("an upload failed, or the host did not take every byte");
    state.counters["growth_16MiB"] = small;
    state.counters["growth_64MiB"] = large;
    state.counters["MiB_per_MiB"] = (large - small) / static_cast<double>((kFileSize - kSmallFileSize) >> 20);
}
BENCHMARK(BM_IntfUploadMemory)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    gHost = Bench::StartFakeHost({});
    if (!gHost)
        return 1;
    if (!Bench::InitializeByTurns(argc, argv))
        return 2;
    FakeHost::SetHttpKeepBytes(*gHost, false); // the service counts and hashes only
    char dir[] = "/tmp/tarn-fwbench-XXXXXX";
    if (!mkdtemp(dir))
        return 1;
    gPath = std::string(dir) + "/fw.bin";
    if (!WriteFirmware(gPath, kFileSize))
        return 1;
    gSmallPath = std::string(dir) + "/fw16.bin";
    if (!WriteFirmware(gSmallPath, kSmallFileSize))
        return 1;
    curl_global_init(CURL_GLOBAL_DEFAULT);
    Bench::CJudge judge;
    benchmark::RunSpecifiedBenchmarks(&judge);
    judge.Ratio("BM_IntfUpload64MiB / BM_BareCurlPost64MiB", "BM_IntfUpload64MiB", "BM_BareCurlPost64MiB", 1.10);
    char note[128];
    std::snprintf(note, sizeof note, "(peak growth: 16 MiB file %.1f MiB, 64 MiB file %.1f MiB)",
                  judge.Counter("BM_IntfUploadMemory", "growth_16MiB"),
                  judge.Counter("BM_IntfUploadMemory", "growth_64MiB"));
    judge.AtMost("memory growth of an upload per MiB of file", "BM_IntfUploadMemory", "MiB_per_MiB", 0.10,
                 "MiB per MiB", note);
    gHost->Stop();
    std::remove(gPath.c_str());
    std::remove(gSmallPath.c_str());
    rmdir(dir);
    return judge.Finish();
}
