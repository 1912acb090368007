// Lookups over one of the host's definition lists: they fill combo boxes
// and list boxes with items "[id] name" and translate between ids, names
// and item texts. A lookup copies its list once, when it is made, and is
// never refreshed.
//
//   std::unique_ptr<CBasicLookup<Iot::ListDefDevTypeDB>> lookup(CreateAutoLookup(
//       client->GetDevTypeList(), &Iot::SDefDevTypeDB::GetDevType,
//       &Iot::SDefDevTypeDB::GetDevTypeName));
//   lookup->FillComboBox(cmbDevType);                  // appends, selects item 0
//   QString text = FromGbk(lookup->TextOfKey(3));      // copy at once
//
// Texts are 8-bit GBK as the records hold them. TextOfKey and NameOfKey
// return static buffers of 128 bytes shared by all lookups of one list
// type, valid until the next call of the same operation on such a lookup.
#pragma once

#include <QComboBox>
#include <QListWidget>
#include <QSignalBlocker>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "GbkQt.h"
#include "IdItemText.h"
#include "NumberText.h"
#include "ShownText.h"

namespace LookupDetail {

// ASCII letters compared without case, every other byte exactly.
inline bool EqualsNoAsciiCase(const char* a, const char* b)
{
    for (;; ++a, ++b) {
        unsigned char ca = static_cast<unsigned char>(*a);
        unsigned char cb = static_cast<unsigned char>(*b);
        if (ca >= 'A' && ca <= 'Z')
            ca = static_cast<unsigned char>(ca - 'A' + 'a');
        if (cb >= 'A' && cb <= 'Z')
            cb = static_cast<unsigned char>(cb - 'A' + 'a');
        if (ca != cb)
            return false;
        if (ca == 0)
            return true;
    }
}

// Leading white space, an optional sign, decimal digits up to the first
// other character; 0 when no digit follows. Saturates at the 64-bit range.
inline int64_t ReadDecimal64(const char* text)
{
    if (text == nullptr)
        return 0;
    Tarn::SIntegerForm form = Tarn::kStreamInteger;
    form.min = INT64_MIN;
    form.max = INT64_MAX;
    return Tarn::ReadInteger(text, form).value;
}

} // namespace LookupDetail

template <class List>
class CBasicLookup {
public:
    explicit CBasicLookup(const List& list) : list(list) { }
    virtual ~CBasicLookup() = default;

    // Appends one item per record (the items already there stay in front),
    // its text as FormatItem cuts it and its key, all 64 bits, as the item's
    // id (AddComboItemText), then selects item 0 when the combo holds any item.
    // Emits no change signal. Null: nothing.
    virtual void FillComboBox(QComboBox* combo) = 0;
    // Appends one item per record; the selection is not touched.
    virtual void FillListBox(QListWidget* listBox) = 0;
    // The key of the first record whose item text equals `text` (ASCII case
    // ignored), else the text read as a decimal number (0 for no number).
    virtual int64_t KeyOfText(const char* text) = 0;
    // The same with the record's name.
    virtual int64_t KeyOfName(const char* name) = 0;
    // The item text of the first record with `key`, else the key in decimal.
    virtual const char* TextOfKey(int64_t key) = 0;
    // The name of the first record with `key`, else the empty text.
    virtual const char* NameOfKey(int64_t key) = 0;

protected:
    List list;
};

template <class List, class KeyGetter, class NameGetter>
class CAutoLookup : public CBasicLookup<List> {
public:
    static constexpr int kBufferSize = 128;

    CAutoLookup(const List& list, KeyGetter keyGetter, NameGetter nameGetter)
        : CBasicLookup<List>(list), keyGetter(keyGetter), nameGetter(nameGetter)
    {
    }

    // "[key] name" (IdItemBytes) into the item buffer, at most 127 bytes;
    // empty for a null name.
    const char* FormatItem(int64_t key, const char* name)
    {
        IdItemBytes(key, name, itemBuffer, sizeof itemBuffer);
        return itemBuffer;
    }

    // The name into the name buffer, at most 127 bytes; empty for null.
    const char* FormatName(const char* name)
    {
        std::memset(nameBuffer, 0, sizeof nameBuffer);
        if (name != nullptr)
            std::snprintf(nameBuffer, sizeof nameBuffer, "%s", name);
        return nameBuffer;
    }

    void FillComboBox(QComboBox* combo) override
    {
        if (combo == nullptr)
            return;
        const QSignalBlocker blocker(combo);
        for (const auto& record : this->list) {
            const std::string name = (record.*nameGetter)();
            const int64_t key = Key(record);
            AddComboItemText(combo, key, FromGbk(FormatItem(key, name.c_str())));
        }
        if (combo->count() > 0)
            combo->setCurrentIndex(0);
    }

    void FillListBox(QListWidget* listBox) override
    {
        if (listBox == nullptr)
            return;
        for (const auto& record : this->list) {
            const std::string name = (record.*nameGetter)();
            listBox->addItem(FromGbk(FormatItem(Key(record), name.c_str())));
        }
    }

    int64_t KeyOfText(const char* text) override
    {
        if (text == nullptr)
            return 0;
        for (const auto& record : this->list) {
            const std::string name = (record.*nameGetter)();
            if (LookupDetail::EqualsNoAsciiCase(text, FormatItem(Key(record), name.c_str())))
                return Key(record);
        }
        return LookupDetail::ReadDecimal64(text);
    }

    int64_t KeyOfName(const char* name) override
    {
        if (name == nullptr)
            return 0;
        for (const auto& record : this->list) {
            const std::string recordName = (record.*nameGetter)();
            if (LookupDetail::EqualsNoAsciiCase(name, FormatName(recordName.c_str())))
                return Key(record);
        }
        return LookupDetail::ReadDecimal64(name);
    }

    const char* TextOfKey(int64_t key) override
    {
        std::memset(textBuffer, 0, sizeof textBuffer);
        std::snprintf(textBuffer, sizeof textBuffer, "%lld", static_cast<long long>(key));
        for (const auto& record : this->list) {
            if (Key(record) == key) {
                const std::string name = (record.*nameGetter)();
                std::memset(textBuffer, 0, sizeof textBuffer);
                std::snprintf(textBuffer, sizeof textBuffer, "%s", FormatItem(key, name.c_str()));
                break;
            }
        }
        return textBuffer;
    }

    const char* NameOfKey(int64_t key) override
    {
        std::memset(keyNameBuffer, 0, sizeof keyNameBuffer);
        for (const auto& record : this->list) {
            if (Key(record) == key) {
                const std::string name = (record.*nameGetter)();
                std::snprintf(keyNameBuffer, sizeof keyNameBuffer, "%s", FormatName(name.c_str()));
                break;
            }
        }
        return keyNameBuffer;
    }

private:
    // The key getter's value, sign-extended.
    template <class Record>
    int64_t Key(const Record& record) const
    {
        return static_cast<int64_t>((record.*keyGetter)());
    }

    KeyGetter keyGetter;
    NameGetter nameGetter;

    // One set of buffers per list type, shared by all its lookups.
    static inline char itemBuffer[kBufferSize] = {};
    static inline char nameBuffer[kBufferSize] = {};
    static inline char textBuffer[kBufferSize] = {};
    static inline char keyNameBuffer[kBufferSize] = {};
};

// A new lookup over a copy of `list`; the caller owns it (keep it in a
// std::unique_ptr<CBasicLookup<List>>).
template <class List, class KeyGetter, class NameGetter>
CBasicLookup<List>* CreateAutoLookup(const List& list, KeyGetter keyGetter, NameGetter nameGetter)
{
    return new CAutoLookup<List, KeyGetter, NameGetter>(list, keyGetter, nameGetter);
}
