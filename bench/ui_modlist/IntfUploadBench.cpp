// One run: a 64 MiB module firmware upload (PostIntfFirmware) beside a bare
// libcurl multipart POST of the same file, both to the fake host's HTTP
// service on a loopback address, in turns, median of six runs. Goals: ratio <= 1.1, and a peak memory
// growth during an upload that does not grow with the file.
#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include "BenchHost.h"
#include "FakeHost.h"
#include "FakeHttp.h"
#include "IntfUpload.h"

namespace {

std::unique_ptr<FakeHost::CFakeHost> gHost;
std::string gPath;
constexpr long long kFileSize = 64ll << 20;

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

bool ClientPost()
{
    Iot::CIntfFirmwareFile file;
    std::string reply, error;
    if (!file.Open(gPath, &error))
        return false;
    return Iot::PostIntfFirmware(Url(), file, "fw.bin", &reply, &error);
}

void BM_IntfUpload64MiB(benchmark::State& state)
{
    for (auto _ : state)
        if (!ClientPost())
            state.SkipWithError("upload failed");
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kFileSize);
}
BENCHMARK(BM_IntfUpload64MiB)->UseRealTime()->MinTime(1.0)->Repetitions(6)->Unit(benchmark::kMillisecond);

void BM_BareCurlPost64MiB(benchmark::State& state)
{
    for (auto _ : state)
        if (!BarePost())
            state.SkipWithError("bare post failed");
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kFileSize);
}
BENCHMARK(BM_BareCurlPost64MiB)->UseRealTime()->MinTime(1.0)->Repetitions(6)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    gHost = Bench::StartFakeHost({});
    if (!gHost)
        return 1;
    FakeHost::SetHttpKeepBytes(*gHost, false); // the service counts and hashes only
    char dir[] = "/tmp/tarn-fwbench-XXXXXX";
    if (!mkdtemp(dir))
        return 1;
    gPath = std::string(dir) + "/fw.bin";
    if (!WriteFirmware(gPath, kFileSize))
        return 1;
    curl_global_init(CURL_GLOBAL_DEFAULT);

    // Memory: the peak growth during one upload, after a warm-up.
    ClientPost();
    Bench::ResetPeak();
    const long before = Bench::StatusKiB("VmHWM:");
    const bool ok = ClientPost();
    const long after = Bench::StatusKiB("VmHWM:");
    const auto uploads = FakeHost::HttpUploads(*gHost);
    const bool whole = !uploads.empty() && uploads.back().size == static_cast<uint64_t>(kFileSize);

    Bench::InitializeByTurns(argc, argv);
    Bench::CMedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    auto m = reporter.medians.find("BM_IntfUpload64MiB");
    auto b = reporter.medians.find("BM_BareCurlPost64MiB");
    std::printf("goal: upload / bare curl post <= 1.10 (median of the runs, taken by turns)\n");
    if (m != reporter.medians.end() && b != reporter.medians.end() && b->second > 0) {
        const double ratio = m->second / b->second;
        std::printf("BM_IntfUpload64MiB / BM_BareCurlPost64MiB = %.3f (goal <= 1.10: %s)\n", ratio,
                    ratio <= 1.10 ? "met" : "MISSED");
    }
    reporter.failed.Print();
    std::printf("peak memory growth during one 64 MiB upload: %.1f MiB (%s, host took %s)\n", (after - before) / 1024.0,
                ok ? "ok" : "FAILED", whole ? "every byte" : "NOT every byte");
    gHost->Stop();
    std::remove(gPath.c_str());
    rmdir(dir);
    return 0;
}
