// A list of 10,000 raw devices read from and written to JSON text, measured
// against JsonCpp's own parser and writer on the same data. Goals, against
// the bare library operation: reading a plain list takes at most half the
// parse, with the element count and the tree estimate that the client takes
// in the same pass at most 0.75 times, the same list in a text that goes
// the library's way at most 1.5 times, the same list with an escape in
// every name (each read byte for byte as the library decodes it) at most
// half the parse; writing at most as long as the library's writer. And the memory that a list holds per record, for the largest
// record (ListUiProp) and the raw devices (ListResDevDB): at most twice the
// size of the record's own members and texts. Times are the medians of
// runs taken by turns.
#include <benchmark/benchmark.h>

#include <json/reader.h>
#include <json/writer.h>
#include <malloc.h>

#include <cstdio>
#include <string>

#include "BenchHost.h"
#include "IotClient.h"
#include "JsonText.h"
#include "Judge.h"
#include "Records.h"

// The baseline is JsonCpp's classic Reader and FastWriter.
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"

namespace {

constexpr int kRows = 10000;

Iot::ListResDevDB MakeList()
{
    Iot::ListResDevDB list;
    list.reserve(kRows);
    for (int i = 0; i < kRows; ++i) {
        Iot::SResDevDB& dev = list.emplace_back();
        dev.SetDevId(i + 1);
        dev.SetDevType(28 + i % 9);
        dev.SetMfId(i % 4);
        dev.SetDevName("device " + std::to_string(i));
        dev.SetIntfId(1 + i % 3);
        dev.SetIntfSub(i % 4);
        dev.SetDevAddr(std::to_string(i % 256));
        dev.SetRemark(i % 2 ? "" : "north wing");
    }
    return list;
}

const std::string& ListText()
{
    static const std::string text = MakeList().ToJsonString(false);
    return text;
}

const Json::Value& ListValue()
{
    static const Json::Value value = [] {
        Json::Value v;
        Json::Reader reader;
        reader.parse(ListText(), v);
        return v;
    }();
    return value;
}

void BM_FromJsonString(benchmark::State& state)
{
    const std::string& text = ListText();
    for (auto _ : state) {
        Iot::ListResDevDB list;
        list.FromJsonString(text);
        benchmark::DoNotOptimize(list.data());
    }
}

// The same records with every name's digits written as \u escapes
// ("\u0031\u0032" for "12"): the same records, an escape in every element.
const std::string& EscapedListText()
{
    static const std::string text = [] {
        std::string escaped;
        const std::string& plain = ListText();
        const std::string key = "\"device ";
        size_t from = 0;
        for (size_t at; (at = plain.find(key, from)) != std::string::npos; from = at) {
            escaped.append(plain, from, at + key.size() - from);
            for (at += key.size(); plain[at] >= '0' && plain[at] <= '9'; ++at) {
                escaped += "\\u003";
                escaped += plain[at];
            }
        }
        return escaped.append(plain, from, std::string::npos);
    }();
    return text;
}

void BM_FromJsonStringEscaped(benchmark::State& state)
{
    const std::string& text = EscapedListText();
    for (auto _ : state) {
        Iot::ListResDevDB list;
        list.FromJsonString(text);
        benchmark::DoNotOptimize(list.data());
    }
}

// The same records in a text of a shape that the list leaves to the
// library's reader and its value tree: in the first record, a member that
// a record reads holds an array. Its records cannot hold it: the read
// fails once the tree is built.
void BM_FromJsonStringLibraryWay(benchmark::State& state)
{
    std::string text = ListText();
    text.replace(text.find(','), 1, ",\"dev_name\":[],");
    if (Bench::GoesOnePass(text)) {
        state.SkipWithError("the text goes the one pass");
        return;
    }
    for (auto _ : state) {
        Iot::ListResDevDB list;
        try {
            list.FromJsonString(text);
        } catch (const std::exception&) {
            // The array where a text is due, after the whole tree.
        }
        benchmark::DoNotOptimize(list.data());
    }
}

// What the client does with a list answer: one pass that counts the
// elements and estimates the value tree within the client's bounds as it
// reads the records.
void BM_CountAndFromJsonString(benchmark::State& state)
{
    const std::string& text = ListText();
    for (auto _ : state) {
        Iot::ListResDevDB list;
        list.ReadJsonText(text, {Iot::kMaxListElements, Iot::kMaxAnswerTreeBytes});
        benchmark::DoNotOptimize(list.data());
    }
}

void BM_JsonCppReaderParse(benchmark::State& state)
{
    const std::string& text = ListText();
    for (auto _ : state) {
        Json::Value value;
        Json::Reader reader;
        reader.parse(text, value);
        benchmark::DoNotOptimize(value);
    }
}

void BM_ToJsonString(benchmark::State& state)
{
    Iot::ListResDevDB list = MakeList();
    for (auto _ : state) {
        std::string text = list.ToJsonString(false);
        benchmark::DoNotOptimize(text.data());
    }
}

void BM_JsonCppFastWriter(benchmark::State& state)
{
    const Json::Value& value = ListValue();
    for (auto _ : state) {
        Json::FastWriter writer;
        std::string text = writer.write(value);
        benchmark::DoNotOptimize(text.data());
    }
}

// The two halves of the value-tree path (ToJson, then JsonWriteCompact) that
// ToJsonString avoids by writing its text straight from the registries.
void BM_ListToJsonTree(benchmark::State& state)
{
    Iot::ListResDevDB list = MakeList();
    for (auto _ : state) {
        Json::Value value;
        list.ToJson(value, false);
        benchmark::DoNotOptimize(value);
    }
}

void BM_JsonWriteCompact(benchmark::State& state)
{
    const Json::Value& value = ListValue();
    for (auto _ : state) {
        std::string text = Iot::JsonWriteCompact(value);
        benchmark::DoNotOptimize(text.data());
    }
}

// ---- memory per record -------------------------------------------------------

// Bytes of heap in use (the allocator's own count), large blocks that it
// maps on their own included.
size_t HeapInUse()
{
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

// A text's own bytes beyond the string object: none while it fits inline.
size_t TextBytes(const std::string& text)
{
    const std::string probe;
    return text.capacity() > probe.capacity() ? text.capacity() + 1 : 0;
}

Iot::ListUiProp MakePropList()
{
    Iot::ListUiProp list;
    list.reserve(kRows);
    for (int i = 0; i < kRows; ++i) {
        Iot::SUiProp& prop = list.emplace_back();
        prop.SetUiDevId(1 + i / 20);
        prop.SetUiPropId(i % 20);
        prop.SetUiPropName("\xce\xc2\xb6\xc8 " + std::to_string(i % 20)); // 温度 n
        prop.SetPropType("rw");
        prop.SetUiFlag(1);
        prop.SetShowLevel(i % 3);
        prop.SetUnits("\xa1\xe6"); // ℃
        prop.SetAlarmInfo(i % 4 ? "" : "\xb3\xac\xcf\xde \xb8\xe6\xbe\xaf"); // 超限 告警
        prop.SetAlarmCond(i % 5);
        prop.SetAlarmValue(std::to_string(30 + i % 10));
        prop.SetPreTime(5);
        prop.SetSendTimes(3);
        prop.SetSendInterval(60);
        prop.SetCustomAlarmInfo(i % 7 ? "" : "room temperature above the limit");
        prop.SetAcqCycle(10);
        prop.SetFilePath("");
        prop.SetPropValue(std::to_string(21 + i % 7) + ".5");
        prop.SetUiBase(0);
        prop.SetUiScale(1);
    }
    return list;
}

// The size of one record's members (each field's type) and of its texts'
// bytes that do not fit inside their string objects. (Asking for the
// registry gives the record a registry of its own: the heap is counted
// before.)
template <class R>
size_t MemberAndTextBytes(R& record)
{
    size_t bytes = 0;
    for (const Iot::SVar& var : record.GetVars()) {
        switch (var.type) {
        case Iot::VarType::Int:
        case Iot::VarType::UInt:
        case Iot::VarType::Float:
            bytes += 4;
            break;
        case Iot::VarType::Int64:
        case Iot::VarType::Double:
            bytes += 8;
            break;
        case Iot::VarType::Short:
            bytes += 2;
            break;
        case Iot::VarType::Char:
            bytes += 1;
            break;
        case Iot::VarType::String:
            bytes += sizeof(std::string) + TextBytes(*static_cast<const std::string*>(var.address));
            break;
        case Iot::VarType::Date:
            bytes += sizeof(Iot::CDate);
            break;
        case Iot::VarType::Time:
            bytes += sizeof(Iot::CTime);
            break;
        case Iot::VarType::DateTime:
            bytes += sizeof(Iot::CDateTime);
            break;
        default:
            break;
        }
    }
    return bytes;
}

// Reads the list's JSON text (as an answer is read) and counts the heap
// that the list then holds per record, beside the records' own size.
template <class List>
void BytesPerRecord(benchmark::State& state, const std::string& text)
{
    double perRecord = 0;
    double own = 0;
    for (auto _ : state) {
        const size_t before = HeapInUse();
        {
            List list;
            list.FromJsonString(text);
            const size_t after = HeapInUse();
            perRecord = static_cast<double>(after - before) / static_cast<double>(list.size());
            size_t total = 0;
            for (auto& record : list)
                total += MemberAndTextBytes(record);
            own = static_cast<double>(total) / static_cast<double>(list.size());
        }
    }
    state.counters["bytes_per_record"] = perRecord;
    state.counters["members_and_texts"] = own;
    state.counters["ratio"] = perRecord / own;
}

void BM_BytesPerRecord_ListUiProp(benchmark::State& state)
{
    static const std::string text = MakePropList().ToJsonString(false);
    BytesPerRecord<Iot::ListUiProp>(state, text);
}

void BM_BytesPerRecord_ListResDevDB(benchmark::State& state)
{
    BytesPerRecord<Iot::ListResDevDB>(state, ListText());
}

BENCHMARK(BM_FromJsonString)->Repetitions(Bench::kTurns)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FromJsonStringEscaped)->Repetitions(Bench::kTurns)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FromJsonStringLibraryWay)->Repetitions(Bench::kTurns)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CountAndFromJsonString)->Repetitions(Bench::kTurns)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JsonCppReaderParse)->Repetitions(Bench::kTurns)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ToJsonString)->Repetitions(Bench::kTurns)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JsonCppFastWriter)->Repetitions(Bench::kTurns)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ListToJsonTree)->Repetitions(Bench::kTurns)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JsonWriteCompact)->Repetitions(Bench::kTurns)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BytesPerRecord_ListUiProp)->Iterations(1);
BENCHMARK(BM_BytesPerRecord_ListResDevDB)->Iterations(1);

// A figure without a goal: the median of `step` against FastWriter::write's.
void ShowAgainstWriter(const Bench::CJudge& judge, const char* label, const std::string& step)
{
    const double writer = judge.MedianMs("BM_JsonCppFastWriter");
    if (judge.MedianMs(step) > 0 && writer > 0)
        std::printf("%-34s %.2fx of FastWriter::write\n", label, judge.MedianMs(step) / writer);
}

// The memory a list holds per record, held to twice its records' own size.
void JudgePerRecord(Bench::CJudge& judge, const char* list)
{
    const std::string step = std::string("BM_BytesPerRecord_") + list;
    char note[128];
    std::snprintf(note, sizeof note, "(%.0f bytes per record, members and texts %.0f)",
                  judge.Counter(step, "bytes_per_record"), judge.Counter(step, "members_and_texts"));
    judge.AtMost(std::string(list) + " bytes per record / members and texts", step, "ratio", 2.0, "x", note);
}

} // namespace

int main(int argc, char** argv)
{
    if (!Bench::InitializeByTurns(argc, argv))
        return 2;
    Bench::CJudge judge;
    benchmark::RunSpecifiedBenchmarks(&judge);
    judge.Ratio("FromJsonString / Reader::parse", "BM_FromJsonString", "BM_JsonCppReaderParse", 0.5);
    judge.Ratio("escaped names / Reader::parse", "BM_FromJsonStringEscaped", "BM_JsonCppReaderParse", 0.5);
    judge.Ratio("bounded read, as the client / parse", "BM_CountAndFromJsonString", "BM_JsonCppReaderParse", 0.75);
    judge.Ratio("library way / Reader::parse", "BM_FromJsonStringLibraryWay", "BM_JsonCppReaderParse", 1.5);
    judge.Ratio("ToJsonString / FastWriter::write", "BM_ToJsonString", "BM_JsonCppFastWriter", 1.0);
    std::printf("the value-tree path ToJsonString avoids:\n");
    ShowAgainstWriter(judge, "  building the Json::Value tree", "BM_ListToJsonTree");
    ShowAgainstWriter(judge, "  JsonWriteCompact", "BM_JsonWriteCompact");
    JudgePerRecord(judge, "ListUiProp");
    JudgePerRecord(judge, "ListResDevDB");
    benchmark::Shutdown();
    return judge.Finish();
}
