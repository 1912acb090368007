// Writing and reading a large answer: our compact writer beside the
// library's FastWriter, and reading into records beside the bare parse.
// Goals: writer ratio <= 1.0, read ratio <= 1.5 (medians of runs taken by
// turns). Judge them in a release build without sanitizers.
#include <cstdio>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <json/reader.h>
#include <json/writer.h>

#include "IotDate.h"
#include "IotObject.h"
#include "JsonText.h"
#include "Judge.h"

namespace {

// Also the count that BM_FromJsonString checks its result against. With k up to 9999, dev_type
// runs from 65500 down to 55501.
constexpr int kRecords = 10000;

// A record registered as the protocol's records are: through one field
// layout that every object of the type shares.
class Row : public Iot::IIotObject {
public:
    // The member initializers have run by the time the body registers them, so Layout() may take
    // their addresses.
    Row() { UseLayout(Layout()); }
    Row(const Row& o)
        : IIotObject(o), id(o.id), dev_type(o.dev_type), name(o.name), remark(o.remark), x(o.x), scale(o.scale),
          begin(o.begin), stamp(o.stamp)
    {
        // The copy is registered for itself, which makes copying a Row cost more than copying its
        // members.
        UseLayout(Layout());
    }
    // No UseLayout here: the target was registered when it was constructed. A new field must be
    // added here, to the copy constructor and to Layout(), or it is lost on copying or left out of
    // the JSON.
    Row& operator=(const Row& o)
    {
        IIotObject::operator=(o);
        id = o.id;
        dev_type = o.dev_type;
        name = o.name;
        remark = o.remark;
        x = o.x;
        scale = o.scale;
        begin = o.begin;
        stamp = o.stamp;
        return *this;
    }

    int32_t id = 0;
    int32_t dev_type = 0;
    std::string name;
    std::string remark;
    float x = 0;
    double scale = 0;
    Iot::CTime begin;
    Iot::CDateTime stamp;

private:
    const Iot::CFieldLayout& Layout()
    {
        // The lambda runs once, on the first Row constructed, and takes the addresses of that
        // object's members; later Rows get the same layout back.
        static const Iot::CFieldLayout layout = [this] {
            Iot::CFieldLayout fields;
            fields.Add(this, 1, "id", &id, Iot::Int);
            fields.Add(this, 0, "dev_type", &dev_type, Iot::Int);
            fields.Add(this, 0, "name", &name, Iot::String);
            fields.Add(this, 0, "remark", &remark, Iot::String);
            fields.Add(this, 0, "x", &x, Iot::Float);
            fields.Add(this, 0, "scale", &scale, Iot::Double);
            fields.Add(this, 0, "begin", &begin, Iot::Time);
            fields.Add(this, 0, "stamp", &stamp, Iot::DateTime);
            return fields;
        }();
        return layout;
    }
};

// A record list read the library's way, through its value tree.
class Rows : public std::vector<Row>, public Iot::IObject {
public:
    // Appending turns a null value into an array. An empty list appends nothing, so a null value
    // stays null.
    void ToJson(Json::Value& value, bool onlyModified) override
    {
        for (Row& row : *this) {
            Json::Value element;
            row.ToJson(element, onlyModified);
            value.append(std::move(element));
        }
    }
    void FromJson(const Json::Value& value) override
    {
        // Anything but an array leaves the list as it was. Records are added after those already
        // held, not in place of them.
        if (!value.isArray())
            return;
        // Room for every element first: growing the vector would copy, and so
        // re-register, every record read so far.
        reserve(size() + value.size());
        for (const Json::Value& element : value)
            emplace_back().FromJson(element);
    }
};

const Json::Value& Document()
{
    static const Json::Value doc = [] {
        Rows rows;
        for (int k = 0; k < kRecords; ++k) {
            Row r;
            r.id = k;
            r.dev_type = 65500 - k;
            // The space also ends the last hex escape: a "d" straight after it would be taken as
            // one more hex digit.
            r.name = "\xC9\xE8\xB1\xB8 device " + std::to_string(k);
            // Every third remark is empty (k = 0, 3, 6); the others hold quotes and a tab, which a
            // writer has to escape.
            r.remark = k % 3 ? "line \"a\"\tb" : "";
            r.x = k * 0.25f;
            // k + 1 keeps the first record from dividing by zero. Values such as 1/3 at k = 2 have
            // no exact binary form, unlike the quarters in x.
            r.scale = 1.0 / (k + 1);
            r.begin.hour = k % 24;
            r.begin.minute = k % 60;
            r.stamp.Parse("2014-02-14 14:48:40");
            rows.push_back(r);
        }
        Json::Value v;
        rows.ToJson(v, false);
        return v;
    }();
    return doc;
}

const std::string& Text()
{
    // Written once from Document(), so both reading benchmarks work on the same bytes.
    static const std::string text = Iot::JsonWriteCompact(Document());
    return text;
}

void BM_JsonWriteCompact(benchmark::State& state)
{
    const Json::Value& doc = Document();
    for (auto _ : state)
        benchmark::DoNotOptimize(Iot::JsonWriteCompact(doc));
}
BENCHMARK(BM_JsonWriteCompact)->Repetitions(Bench::kTurns)->Unit(benchmark::kMillisecond);

void BM_LibraryFastWriter(benchmark::State& state)
{
    const Json::Value& doc = Document();
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    // Made once outside the loop, so its construction is not timed.
    Json::FastWriter writer;
#pragma GCC diagnostic pop
    for (auto _ : state)
        benchmark::DoNotOptimize(writer.write(doc));
}
BENCHMARK(BM_LibraryFastWriter)->Repetitions(Bench::kTurns)->Unit(benchmark::kMillisecond);

void BM_LibraryReaderParse(benchmark::State& state)
{
    const std::string& text = Text();
    for (auto _ : state) {
        // A new tree and reader for each run: building and freeing the tree both count in the
        // time.
        Json::Value root;
        Json::Reader reader;
        benchmark::DoNotOptimize(reader.parse(text, root, false));
    }
}
BENCHMARK(BM_LibraryReaderParse)->Repetitions(Bench::kTurns)->Unit(benchmark::kMillisecond);

void BM_FromJsonString(benchmark::State& state)
{
    const std::string& text = Text();
    for (auto _ : state) {
        // A fresh list each time, because FromJson appends: a reused one would hold 20000 records
        // after the second run.
        Rows rows;
        rows.FromJsonString(text);
        // A read that stopped early would otherwise pass for a fast one.
        if (rows.size() != kRecords)
            state.SkipWithError("not every record was read");
        benchmark::DoNotOptimize(rows.data());
    }
}
BENCHMARK(BM_FromJsonString)->Repetitions(Bench::kTurns)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    if (!Bench::InitializeByTurns(argc, argv))
        return 2;
    // Asking for the text here builds it and the document before any benchmark runs.
    std::printf("document: %d objects of 8 fields, %zu bytes\n", kRecords, Text().size());
    Bench::CJudge judge;
    benchmark::RunSpecifiedBenchmarks(&judge);
    // The judge collects the times as the reporter of the run, so ratios come after it. The names
    // must match the registered functions; 12 ms against 10 ms would give 1.2, over the limit of
    // 1.0.
    judge.Ratio("BM_JsonWriteCompact / BM_LibraryFastWriter", "BM_JsonWriteCompact", "BM_LibraryFastWriter", 1.0);
    judge.Ratio("BM_FromJsonString / BM_LibraryReaderParse", "BM_FromJsonString", "BM_LibraryReaderParse", 1.5);
    benchmark::Shutdown();
    return judge.Finish();
}
