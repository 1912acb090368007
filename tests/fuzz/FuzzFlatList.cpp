// libFuzzer target: arbitrary bytes as a list answer and as a record's
// answer. When the record list (or the record) reads a text without the
// value tree, the library's reader and FromJson must take the same text and
// leave the same records, whatever leniency of that reader's the text
// holds (comments, numbers of its own, text after the value, tokens it
// takes for a comma, members given again); when the one pass refuses a
// value that a record cannot take, the library's reader must take the text
// and FromJson throw the same, leaving the same records; when it leaves
// the text to the library, the list (the record) must be as it was.
// Within bounds, the one pass must count the elements and the tree as the
// walk of the library's way does, members that no record reads and that
// are passed over included, and never take a text nested deeper than the
// reader takes.
//
// Each text is also read both ways as the client reads an answer: our way
// (the one pass, or the walk that measures the text and then the library's
// reader) against the library's reader alone, measured on the tree it
// builds, as a list, as a record and as a record that holds a list of
// records (which the one pass reads too). The outcome must be the same at
// every bound: read or refused, the
// bound that refused it, what a conversion threw, every field of every
// record; the bounds tried are none and, for the elements and the tree
// each, what the text takes and one less. The walk's element count and
// tree, counted exactly, are the reader's own (a member of a name given
// twice replaces the first, and what that held, in the tree), it goes past
// the reader's depth limit exactly where the reader throws, its depth is
// never below the tree's, and it takes the texts that the reader takes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include <json/reader.h>

#include "ConversionError.h"
#include "IotListObject.h"
#include "IotObject.h"
#include "JsonLibraryRead.h"
#include "JsonText.h"
#include "ListHolder.h"
#include "TestRecords.h"

namespace {

using List = Iot::IotListObject<coretest::AllTypes>;

// What the object layer throws in place of a conversion error of the
// library's own.
Iot::CConversionError LibrarysConversionError()
{
    return Iot::CConversionError(Iot::EConversion::Unconvertible, std::string());
}

List Held()
{
    List list;
    list.emplace_back().i = 77;
    return list;
}

// The library's way into `held`, a list or a record, for a text that the
// one pass read: the reader's value tree, then FromJson, both of which must
// take the text.
template <class T>
void ReadByTree(std::string_view text, T& held)
{
    Json::Value root;
    Json::Reader reader;
    try {
        if (!reader.parse(text.data(), text.data() + text.size(), root, false))
            std::abort(); // read without the tree, refused by the library
        held.FromJson(root);
    } catch (...) {
        std::abort(); // read without the tree, thrown by the library's way
    }
}

std::vector<std::string> Keys(List& list);
std::vector<std::string> Keys(coretest::AllTypes& record);
std::vector<std::string> Keys(coretest::ListHolder& holder);

// A text whose value the one pass refused with `thrown`, leaving `flat`:
// the library's reader takes it, and FromJson throws the same and leaves
// the same into what `held` held.
template <class T>
void ExpectThrownByTree(std::string_view text, const std::string& thrown, T held, T& flat)
{
    Json::Value root;
    Json::Reader reader;
    try {
        if (!reader.parse(text.data(), text.data() + text.size(), root, false))
            std::abort(); // refused in the pass, refused by the library
    } catch (...) {
        std::abort();
    }
    try {
        held.FromJson(root);
    } catch (const Json::Exception&) {
        if (thrown != LibrarysConversionError().what() || Keys(held) != Keys(flat))
            std::abort();
        return;
    } catch (const std::exception& e) {
        if (thrown != e.what() || Keys(held) != Keys(flat))
            std::abort();
        return;
    }
    std::abort(); // refused in the pass, read by the library's way
}

// The text as one record's answer.
void CheckRecord(std::string_view text, const Iot::SJsonMeasure& measure)
{
    using Iot::EJsonFlatRead;
    coretest::AllTypes flat = coretest::HeldRecord();
    const std::string held = coretest::FieldKey(flat);
    EJsonFlatRead read = EJsonFlatRead::LibraryWay;
    try {
        read = Iot::ReadRecordJsonText(flat, text, {});
    } catch (const std::exception& e) {
        ExpectThrownByTree(text, e.what(), coretest::HeldRecord(), flat);
        return;
    }
    if (read != EJsonFlatRead::Read) {
        if (coretest::FieldKey(flat) != held)
            std::abort(); // a text left to the library changed the record
        return;
    }
    const auto bounded = [&text](size_t tree) {
        coretest::AllTypes record;
        return Iot::ReadRecordJsonText(record, text, {0, tree});
    };
    if (measure.depth > Iot::kMaxJsonDepth || bounded(measure.treeBytes) != EJsonFlatRead::Read ||
        bounded(measure.treeBytes - 1) != EJsonFlatRead::TreeTooLarge)
        std::abort();
    coretest::AllTypes tree = coretest::HeldRecord();
    ReadByTree(text, tree);
    if (coretest::FieldKey(tree) != coretest::FieldKey(flat))
        std::abort();
}

// How an answer ended, and the records it left.
struct SOutcome {
    std::string how; // read, elements, tree, depth, refused, thrown
    std::vector<std::string> records;
    bool operator==(const SOutcome&) const = default;
};

std::vector<std::string> Keys(List& list)
{
    std::vector<std::string> keys;
    for (coretest::AllTypes& record : list)
        keys.push_back(coretest::FieldKey(record));
    return keys;
}

std::vector<std::string> Keys(coretest::AllTypes& record)
{
    return {coretest::FieldKey(record)};
}

std::vector<std::string> Keys(coretest::ListHolder& holder)
{
    return {coretest::FieldKey(holder)};
}

Iot::EJsonFlatRead ReadFlat(List& list, std::string_view text, const Iot::SJsonFlatLimits& limits)
{
    return list.ReadJsonText(text, limits);
}

Iot::EJsonFlatRead ReadFlat(coretest::AllTypes& record, std::string_view text, const Iot::SJsonFlatLimits& limits)
{
    return Iot::ReadRecordJsonText(record, text, limits);
}

Iot::EJsonFlatRead ReadFlat(coretest::ListHolder& holder, std::string_view text, const Iot::SJsonFlatLimits& limits)
{
    return Iot::ReadRecordJsonText(holder, text, limits);
}

// Our way, as the client reads an answer within these bounds: a text that
// the walk finds the reader refusing is not parsed.
template <class T>
SOutcome OurWay(std::string_view text, T held, const Iot::SJsonFlatLimits& limits)
{
    SOutcome outcome;
    Iot::EJsonFlatRead read = Iot::EJsonFlatRead::LibraryWay;
    try {
        read = ReadFlat(held, text, limits);
    } catch (const std::exception& e) {
        outcome.how = std::string("thrown: ") + e.what();
        outcome.records = Keys(held);
        return outcome;
    }
    switch (read) {
    case Iot::EJsonFlatRead::Read:
        outcome.how = "read";
        break;
    case Iot::EJsonFlatRead::TooManyElements:
        outcome.how = "elements";
        break;
    case Iot::EJsonFlatRead::TreeTooLarge:
        outcome.how = "tree";
        break;
    case Iot::EJsonFlatRead::LibraryWay: {
        const Iot::SJsonMeasure measure = Iot::JsonMeasure(text, limits.maxElements, limits.maxTreeBytes);
        if (measure.elements > limits.maxElements)
            outcome.how = "elements";
        else if (measure.treeBytes > limits.maxTreeBytes)
            outcome.how = "tree";
        else if (measure.depth > Iot::kMaxJsonDepth)
            outcome.how = "depth";
        else if (!measure.taken)
            outcome.how = "refused";
        else {
            try {
                outcome.how = Iot::ParseJsonText(held, std::string(text)) ? "read" : "refused";
            } catch (const std::exception& e) {
                outcome.how = std::string("thrown: ") + e.what();
            }
        }
        break;
    }
    }
    outcome.records = Keys(held);
    return outcome;
}

// The library's way alone: its reader's tree, measured, then FromJson.
template <class T>
SOutcome LibraryWay(const coretest::SLibraryRead& read, T held, const Iot::SJsonFlatLimits& limits)
{
    SOutcome outcome;
    if (read.elements > limits.maxElements)
        outcome.how = "elements";
    else if (read.treeBytes > limits.maxTreeBytes)
        outcome.how = "tree";
    else if (read.threw)
        outcome.how = "depth";
    else if (!read.parsed)
        outcome.how = "refused";
    else {
        try {
            held.FromJson(read.root);
            outcome.how = "read";
        } catch (const Json::Exception&) {
            // The object layer tells the library's own conversion errors in
            // its words, without the library's text.
            outcome.how = std::string("thrown: ") + LibrarysConversionError().what();
        } catch (const std::exception& e) {
            outcome.how = std::string("thrown: ") + e.what();
        }
    }
    outcome.records = Keys(held);
    return outcome;
}

// Both ways at the bounds: none, and each one at and just below what the
// text takes.
template <class T>
void BothWays(std::string_view text, const T& held, const coretest::SLibraryRead& read)
{
    std::vector<size_t> elementBounds = {SIZE_MAX, read.elements};
    if (read.elements > 0)
        elementBounds.push_back(read.elements - 1);
    std::vector<size_t> treeBounds = {SIZE_MAX, read.treeBytes};
    if (read.treeBytes > 0)
        treeBounds.push_back(read.treeBytes - 1);
    for (size_t elements : elementBounds)
        for (size_t tree : treeBounds)
            if (OurWay(text, held, {elements, tree}) != LibraryWay(read, held, {elements, tree}))
                std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The input's own bytes, which end where it does: a look past them is
    // caught.
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const Iot::SJsonMeasure measure = Iot::JsonMeasure(text, SIZE_MAX - 1, SIZE_MAX, true);
    // The walk measures what the reader takes; its estimate is never below.
    const coretest::SLibraryRead read = coretest::LibraryRead(text);
    if (measure.elements != read.elements || read.threw != (measure.depth > Iot::kMaxJsonDepth) ||
        measure.depth < read.depth || measure.treeBytes != read.treeBytes ||
        (!read.threw && measure.taken != read.parsed) ||
        Iot::JsonMeasure(text, SIZE_MAX - 1, SIZE_MAX).treeBytes < read.treeBytes)
        std::abort();
    BothWays(text, Held(), read);
    BothWays(text, coretest::HeldRecord(), read);
    BothWays(text, coretest::HeldHolder(), read);
    CheckRecord(text, measure);
    List flat = Held();
    bool flatRead = false;
    try {
        flatRead = flat.ReadJsonText(text);
    } catch (const std::exception& e) {
        ExpectThrownByTree(text, e.what(), Held(), flat);
        return 0;
    }
    if (!flatRead) {
        if (flat.size() != 1 || coretest::FieldKey(flat[0]) != coretest::FieldKey(Held()[0]))
            std::abort(); // a text left to the library changed the list
        // Within any bounds it is not read either; past the element bound
        // only when the walk counts past it too.
        for (size_t cap : {measure.elements, measure.elements / 2}) {
            List bounded = Held();
            Iot::EJsonFlatRead read = Iot::EJsonFlatRead::LibraryWay;
            try {
                read = bounded.ReadJsonText(text, {cap, SIZE_MAX});
            } catch (const std::exception&) {
                std::abort(); // refused in the pass within some bound only
            }
            if (read == Iot::EJsonFlatRead::Read || bounded.size() != 1 ||
                (read == Iot::EJsonFlatRead::TooManyElements && measure.elements <= cap))
                std::abort();
        }
        return 0;
    }
    // Read: within its own measures it is read again; one element or one
    // byte of the tree fewer, and it is not (a scalar in place of the
    // array, which holds no element, may take no byte of the tree).
    using Iot::EJsonFlatRead;
    const auto bounded = [&text](size_t elements, size_t tree) { return List().ReadJsonText(text, {elements, tree}); };
    if (measure.depth > Iot::kMaxJsonDepth || bounded(measure.elements, measure.treeBytes) != EJsonFlatRead::Read ||
        (measure.elements > 0 && bounded(measure.elements - 1, measure.treeBytes) != EJsonFlatRead::TooManyElements) ||
        (measure.treeBytes > 0 && bounded(measure.elements, measure.treeBytes - 1) != EJsonFlatRead::TreeTooLarge))
        std::abort();
    List tree = Held();
    ReadByTree(text, tree);
    if (tree.size() != flat.size())
        std::abort();
    for (size_t i = 0; i < tree.size(); ++i)
        if (coretest::FieldKey(tree[i]) != coretest::FieldKey(flat[i]))
            std::abort();
    return 0;
}
