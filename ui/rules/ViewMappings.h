// ui/rules holds the decisions of the windows that need no widget (no Qt, namespace Rules).
// Where the UPS, power-meter and battery views show the live values of a
// device: pure functions from the value list of request 314 to the texts of
// the views' cells and labels. Values are taken by their position in the
// host's answer (counted from 0), never by their ui_prop_id, and shown as
// their text, unchanged: the texts here are GBK as received, and the views
// decode them.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "Records.h"

namespace Rules {

// One cell of a report list: row, column (0 is the caption) and text.
struct SCellText {
    int row = 0;
    int column = 0;
    std::string text;
    bool operator==(const SCellText& other) const = default;
};

// Columns of the phase tables.
constexpr int kPhaseA = 1;
constexpr int kPhaseB = 2;
constexpr int kPhaseC = 3;

// The frequency cell (phase B of the frequency row) always shows this.
inline std::string FixedFrequencyText()
{
    return "50";
}

// ---- UPS ----
// Fewer values than this are ignored; values after them are not shown.
constexpr int kUpsValueCount = 17;

struct SUpsTexts {
    // lvOut: rows 0 to 2, phases A to C, from the values 0 to 8; then row 3
    // phase B, the fixed frequency.
    std::vector<SCellText> outCells;
    // lvPower: row 0 column 1 (value 12), row 0 column 3 (value 10),
    // row 1 column 1 (value 9), row 1 column 3 (value 11).
    std::vector<SCellText> powerCells;
    std::string hp; // lbHP, value 13
    std::string sideSts; // lbSideSts, value 15
    std::string upsSts; // lbUPSSts, value 16
    // The lamp beside "低电池报警": 0 (green) when value 14 is exactly the
    // GBK text "正常", else 1 (red).
    int lowBatteryLamp = 1;
};

std::optional<SUpsTexts> MapUpsValues(const Iot::ListUiPropValue& values);

// ---- power meter ----
// The view needs this many values, although it shows only the first 12.
constexpr int kVoltValueCount = 15;

// lvOut: value k in row k mod 4, phase A for k 0..3, B for 4..7, C for
// 8..11; then row 4 phase B, the fixed frequency.
std::optional<std::vector<SCellText>> MapVoltValues(const Iot::ListUiPropValue& values);

// ---- battery ----
constexpr int kBatCellCount = 50;
constexpr int kBatValueCount = 56;

struct SBatTexts {
    // The 50 cell voltages in order: value i under the column "i + 1".
    std::vector<std::string> cells;
    // lvSum: rows 0 to 2, columns 1 and 3, from the values 50 to 55.
    std::vector<SCellText> sumCells;
};

std::optional<SBatTexts> MapBatValues(const Iot::ListUiPropValue& values);

} // namespace Rules
