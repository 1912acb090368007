/*
 * Builds lookups over lists of keyed records and checks three things: the "[key] name" text made
 * for a key, the way back from text or name to a key, and the filling of combo boxes and list
 * boxes. Types makes a record list and Make binds it to two getters through CreateAutoLookup. Text
 * goes through the lookup as GBK bytes and becomes Unicode only in the Qt controls. The char
 * pointers a lookup returns lead into buffers shared by lookups of one list type, so a result must
 * be used or copied before the next call.
 */
#include <QComboBox>
#include <QListWidget>
#include <QSignalSpy>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

#include "GbkText.h"
#include "Lookup.h"
#include "Records.h"

namespace {

using DevTypeLookup = CBasicLookup<Iot::ListDefDevTypeDB>;

// Keeps the rows in the order given. That order matters where two rows share a key or a name,
// because the first one wins.
Iot::ListDefDevTypeDB Types(std::initializer_list<std::pair<int, std::string>> rows)
{
    Iot::ListDefDevTypeDB list;
    for (const auto& [key, name] : rows) {
        Iot::SDefDevTypeDB record;
        record.dev_type = key;
        record.dev_type_name = name;
        list.push_back(record);
    }
    return list;
}

// Takes ownership of the raw pointer that CreateAutoLookup returns, so each test frees its lookup
// on leaving.
std::unique_ptr<DevTypeLookup> Make(const Iot::ListDefDevTypeDB& list)
{
    return std::unique_ptr<DevTypeLookup>(
        CreateAutoLookup(list, &Iot::SDefDevTypeDB::GetDevType, &Iot::SDefDevTypeDB::GetDevTypeName));
}

// Record names are held in GBK while this source is UTF-8, so Chinese names pass through here
// before they go into a record.
std::string Gbk(const char* utf8)
{
    return Tarn::Utf8ToGbk(utf8).gbk;
}

} // namespace

TEST(Lookup, FillComboBoxAppendsAndSelectsTheFirstOfAll)
{
    auto lookup = Make(Types({{3, Gbk("温湿度")}, {7, "UPS"}}));
    QComboBox combo;
    combo.addItem(QStringLiteral("old"));
    // Qt selects the first item added to an empty combo box. Clearing that selection makes the
    // index 0 seen later the work of FillComboBox. The spy is attached only afterwards, so it
    // doesn't count the signals of this setup.
    combo.setCurrentIndex(-1);
    QSignalSpy changed(&combo, &QComboBox::currentIndexChanged);
    lookup->FillComboBox(&combo);
    ASSERT_EQ(combo.count(), 3);
    EXPECT_EQ(combo.itemText(0), QStringLiteral("old"));
    EXPECT_EQ(combo.itemText(1), QStringLiteral("[3] 温湿度"));
    EXPECT_EQ(combo.itemText(2), QStringLiteral("[7] UPS"));
    EXPECT_EQ(combo.currentIndex(), 0);
    EXPECT_EQ(changed.count(), 0); // no change signal

    QListWidget listBox;
    listBox.addItem(QStringLiteral("x"));
    listBox.setCurrentRow(-1);
    lookup->FillListBox(&listBox);
    ASSERT_EQ(listBox.count(), 3);
    EXPECT_EQ(listBox.item(2)->text(), QStringLiteral("[7] UPS"));
    // Unlike the combo box, a filled list box gets no selection.
    EXPECT_EQ(listBox.currentRow(), -1);
}

// Each item carries its record's key, which is what the windows read back:
// a name with brackets of its own, or a negative key, changes nothing.
TEST(Lookup, FillComboBoxGivesEachItemItsKey)
{
    auto lookup = Make(Types({{3, "UPS]"}, {12, "[9] UPS"}, {-2, "] ["}, {40, ""}}));
    QComboBox combo;
    lookup->FillComboBox(&combo);
    const struct {
        QString text;
        int id;
    } expected[] = {{QStringLiteral("[3] UPS]"), 3},
                    {QStringLiteral("[12] [9] UPS"), 12},
                    {QStringLiteral("[-2] ] ["), -2},
                    {QStringLiteral("[40] "), 40}};
    ASSERT_EQ(combo.count(), 4);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(combo.itemText(i), expected[i].text);
        // ComboId reads the current item, so each item has to be selected before its key is
        // checked.
        combo.setCurrentIndex(i);
        EXPECT_EQ(ComboId(&combo), expected[i].id);
    }
}

// A list whose keys take 64 bits.
struct SWideRecord {
    int64_t id = 0;
    std::string name;
    int64_t GetId() const { return id; }
    std::string GetName() const { return name; }
};

// A key beyond 32 bits is its item's id whole, not its low half.
TEST(Lookup, SixtyFourBitKeysSurviveAsItemIds)
{
    // The second key is the first one modulo 2^32: 5000000000 - 4294967296 = 705032704. An id cut
    // to 32 bits would make the first two items look alike.
    const std::vector<SWideRecord> list = {{5000000000LL, "wide"}, {705032704, "low half"}, {-3, "neg"}};
    std::unique_ptr<CBasicLookup<std::vector<SWideRecord>>> lookup(
        CreateAutoLookup(list, &SWideRecord::GetId, &SWideRecord::GetName));
    QComboBox combo;
    lookup->FillComboBox(&combo);
    ASSERT_EQ(combo.count(), 3);
    EXPECT_EQ(combo.itemText(0), QStringLiteral("[5000000000] wide"));
    EXPECT_EQ(ComboId(&combo), 5000000000LL);
    // Comparing only the low halves would stop at item 0; the next check wants item 1.
    ASSERT_TRUE(SelectComboId(&combo, 705032704)); // 5000000000 cut to 32 bits
    EXPECT_EQ(combo.currentIndex(), 1);
    combo.setCurrentIndex(2);
    EXPECT_EQ(ComboId(&combo), -3);
    EXPECT_STREQ(lookup->TextOfKey(5000000000LL), "[5000000000] wide");
    EXPECT_EQ(lookup->KeyOfText("[5000000000] WIDE"), 5000000000LL);
}

// The combo shows what FormatItem keeps: 127 bytes of "[key] name".
TEST(Lookup, ComboItemsAreCutAsTheItemText)
{
    // "[12] " takes 5 bytes, so 122 of the 200 letters are kept.
    auto lookup = Make(Types({{12, std::string(200, 'n')}}));
    QComboBox combo;
    lookup->FillComboBox(&combo);
    ASSERT_EQ(combo.count(), 1);
    EXPECT_EQ(combo.itemText(0), QString::fromLatin1(lookup->TextOfKey(12)));
    EXPECT_EQ(combo.itemText(0).size(), 127);
    EXPECT_EQ(ComboId(&combo), 12);
}

TEST(Lookup, EmptyListAndNullControls)
{
    auto lookup = Make(Types({}));
    QComboBox empty;
    lookup->FillComboBox(&empty);
    EXPECT_EQ(empty.count(), 0);
    // With no items there is nothing to select, so the index stays -1.
    EXPECT_EQ(empty.currentIndex(), -1);

    QComboBox held;
    held.addItem(QStringLiteral("a"));
    held.addItem(QStringLiteral("b"));
    held.setCurrentIndex(1);
    // An empty list adds no item, yet the selection still moves from 1 to 0: filling selects the
    // first item of whatever the combo holds.
    lookup->FillComboBox(&held);
    EXPECT_EQ(held.currentIndex(), 0);

    // A null control is accepted and ignored; reaching the end of the test is the check.
    lookup->FillComboBox(nullptr);
    lookup->FillListBox(nullptr);
}

TEST(Lookup, TextAndNameOfKey)
{
    auto lookup = Make(Types({{5, "FIRST"}, {5, "second"}, {-2, "neg"}}));
    struct Case {
        int64_t key;
        const char* text;
        const char* name;
    };
    // A key without a record gives its plain decimal number as text, but an empty string as name.
    const Case cases[] = {
        {5, "[5] FIRST", "FIRST"}, // the first of two with one key
        {-2, "[-2] neg", "neg"},
        {-1, "-1", ""}, // no record
        {4294967301LL, "4294967301", ""}, // beyond 32 bits: 5 + 2^32 matches nothing
    };
    for (const Case& c : cases) {
        EXPECT_STREQ(lookup->TextOfKey(c.key), c.text) << c.key;
        EXPECT_STREQ(lookup->NameOfKey(c.key), c.name) << c.key;
    }
}

TEST(Lookup, KeyOfTextAndName)
{
    auto lookup = Make(Types({{5, "UPS"}, {9, "UPS"}, {12, Gbk("温度")}}));
    struct Case {
        const char* text;
        int64_t key;
    };
    // The whole text is compared with the item texts first. Without a match, a leading number is
    // read: blanks before it are skipped and what follows it is dropped, so " -7a" gives -7. A
    // text that starts with a bracket has no leading number and gives 0, so the result 0 can also
    // mean "not found".
    const Case texts[] = {
        {"[5] ups", 5}, // ASCII case ignored
        {"[5] UPS ", 0}, // trailing blank: no match, a bracket reads 0
        {"[9] UPS", 9},  {"42", 42}, {" -7a", -7}, {"", 0},
    };
    for (const Case& c : texts)
        EXPECT_EQ(lookup->KeyOfText(c.text), c.key) << c.text;
    // The comparison runs on GBK bytes, so the text searched for must be in the same encoding as
    // the records.
    const std::string gbkItem = "[12] " + Gbk("温度");
    EXPECT_EQ(lookup->KeyOfText(gbkItem.c_str()), 12);

    // Names follow the same path: a match regardless of case, then a leading number, then 0. Both
    // records are called "UPS", so key 9 can't be reached by name.
    const Case names[] = {
        {"ups", 5}, // the first record whose name matches
        {"nothing", 0},
        {" +8 x", 8}, // a name that begins with a number
    };
    for (const Case& c : names)
        EXPECT_EQ(lookup->KeyOfName(c.text), c.key) << c.text;
}

TEST(Lookup, LongNamesAreCutAt127Bytes)
{
    const std::string longName(200, 'n');
    auto lookup = Make(Types({{1, longName}}));
    // Copied into a string because the calls below may write to the buffer again. "[1] " takes 4
    // bytes, which leaves 123 of the letters.
    const std::string text = lookup->TextOfKey(1);
    EXPECT_EQ(text.size(), 127u);
    EXPECT_EQ(text.substr(0, 4), "[1] ");
    const std::string uncut = "[1] " + longName;
    // The full 204 bytes don't equal the cut item text, and the opening bracket then reads as 0.
    // Only the cut text finds its key again.
    EXPECT_EQ(lookup->KeyOfText(uncut.c_str()), 0);
    EXPECT_EQ(lookup->KeyOfText(text.c_str()), 1);
    // A name alone has the same limit, but no prefix uses up part of it.
    EXPECT_EQ(std::string(lookup->NameOfKey(1)).size(), 127u);
}

TEST(Lookup, BuffersAreSharedByOneListType)
{
    auto first = Make(Types({{1, "one"}}));
    auto second = Make(Types({{2, "two"}}));
    const char* text = first->TextOfKey(1);
    EXPECT_STREQ(text, "[1] one");
    // Called only for its side effect: it overwrites the text that the first lookup returned,
    // although the two lookups hold different lists.
    second->TextOfKey(2);
    EXPECT_STREQ(text, "[2] two");
}

TEST(Lookup, CopiesTheListOnce)
{
    Iot::ListDefDevTypeDB list = Types({{1, "one"}});
    auto lookup = Make(list);
    // The lookup holds its own copy from the moment it is made, so the caller may change or drop
    // the list afterwards.
    list.clear();
    EXPECT_STREQ(lookup->NameOfKey(1), "one");
}

// Each list type needs its own instantiation with its own pair of getters; this shows that these
// three compile and find their records.
TEST(Lookup, EveryListTypeOfTheClient)
{
    Iot::ListDefIntfTypeDB intfTypes;
    intfTypes.emplace_back();
    intfTypes[0].intf_type = 2;
    intfTypes[0].intf_type_name = "IP";
    std::unique_ptr<CBasicLookup<Iot::ListDefIntfTypeDB>> a(
        CreateAutoLookup(intfTypes, &Iot::SDefIntfTypeDB::GetIntfType, &Iot::SDefIntfTypeDB::GetIntfTypeName));
    EXPECT_STREQ(a->TextOfKey(2), "[2] IP");

    Iot::ListDefDevTypeMfDB mfs;
    mfs.emplace_back();
    mfs[0].mf_id = 11;
    mfs[0].mf_name = "TH-100";
    std::unique_ptr<CBasicLookup<Iot::ListDefDevTypeMfDB>> b(
        CreateAutoLookup(mfs, &Iot::SDefDevTypeMfDB::GetMfId, &Iot::SDefDevTypeMfDB::GetMfName));
    EXPECT_STREQ(b->TextOfKey(11), "[11] TH-100");

    Iot::ListDefUiDevTypeDB uiTypes;
    uiTypes.emplace_back();
    uiTypes[0].ui_dev_type = 32;
    uiTypes[0].ui_dev_type_name = "HT";
    std::unique_ptr<CBasicLookup<Iot::ListDefUiDevTypeDB>> c(
        CreateAutoLookup(uiTypes, &Iot::SDefUiDevTypeDB::GetUiDevType, &Iot::SDefUiDevTypeDB::GetUiDevTypeName));
    EXPECT_EQ(c->KeyOfText("[32] ht"), 32);
}
