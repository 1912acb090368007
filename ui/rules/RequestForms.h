// ui/rules holds the decisions of the windows that need no widget (no Qt, namespace Rules).
// Request bodies that the windows build in a fixed way: the three forms of
// the property-settings request, the weekday text of an arming schedule and
// the comma-joined parameter texts of a property value.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "DevRecords.h"
#include "ResRecords.h"

namespace Rules {

// Alarm-condition form of the property-settings request: the property's
// ids and name with its alarm settings; every field travels, the others with
// their initial values. `record` is reset to a fresh record first.
void FillAlarmConditionForm(Iot::SResDevUiPropDB& record, int uiDevId, int uiPropId, std::string uiPropName,
                            int alarmCond, std::string alarmValue, int preTime, int sendTimes, int sendInterval,
                            std::string customAlarmInfo);

// Display-level form: ids, name and show_level, with alarm_cond -1; every
// field travels.
void FillDisplayLevelForm(Iot::SResDevUiPropDB& record, int uiDevId, int uiPropId, std::string uiPropName,
                          int showLevel);

// Property-configuration form: ids, name, ui_base, ui_scale and units set
// through their setters, and the record switched to only-modified writing so
// that exactly these six fields travel.
void FillPropConfigForm(Iot::SResDevUiPropDB& record, int uiDevId, int uiPropId, std::string uiPropName, float uiBase,
                        float uiScale, std::string units);

// Weekdays 0 (Sunday) to 6 (Saturday).
using WeekDays = std::array<bool, 7>;

// The ticked weekdays' numbers in ascending order joined by ","; the empty
// text when none is ticked.
std::string JoinWeekDays(const WeekDays& ticked);

// Weekday n counts as ticked when ",<text>," contains ",n,": "5,1,3" and
// "1,3,5," both give Monday, Wednesday and Friday; "12" gives none.
WeekDays ParseWeekDays(const std::string& text);

// The arming-schedule request for one application device. Mode 1 sets the
// weekdays and both times (hour, minute and second only); mode 2 sets only
// place_type; mode 0 sets nothing more. Returns false, and nothing is to be
// sent, for mode 1 without any ticked weekday. `record` is reset first.
bool FillPlaceForm(Iot::SPlaceUi& record, int uiDevId, int placeType, const WeekDays& weekDays, const Iot::CTime& begin,
                   const Iot::CTime& end);

// Parameter texts in order joined by "," with no comma after the last
// ("10" or "10,20"); the empty text for no parameter.
std::string JoinParamTexts(const std::vector<std::string>& texts);

// A new linkage rule: on `link`, which names the source device and
// property, the condition with its two values, the target property, the
// target's value (the parameter texts joined) and the interval in seconds.
void FillLinkRule(Iot::SAddLinkUi& link, int propCond, std::string value1, std::string value2, int desUiDevId,
                  int desUiPropId, const std::vector<std::string>& params, int interval);

} // namespace Rules
