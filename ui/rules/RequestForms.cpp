/*
 * Fills request records for property settings, arming schedules and linkage rules, and converts
 * between weekday flags or parameter lists and comma-joined text. The property and schedule
 * fillers assign a fresh record before setting anything, so no value from an earlier use survives,
 * while the link filler keeps what the caller already put in. FillPlaceForm takes its weekday text
 * from JoinWeekDays, and FillLinkRule its target value from JoinParamTexts.
 */
#include "RequestForms.h"

#include <utility>

namespace Rules {

void FillAlarmConditionForm(Iot::SResDevUiPropDB& record, int uiDevId, int uiPropId, std::string uiPropName,
                            int alarmCond, std::string alarmValue, int preTime, int sendTimes, int sendInterval,
                            std::string customAlarmInfo)
{
    // The reset has to come first, since after the setters it would wipe what they wrote.
    record = Iot::SResDevUiPropDB();
    record.SetOnlyModified(false);
    record.SetUiDevId(uiDevId);
    record.SetUiPropId(uiPropId);
    record.SetUiPropName(std::move(uiPropName));
    record.SetAlarmCond(alarmCond);
    record.SetAlarmValue(std::move(alarmValue));
    record.SetPreTime(preTime);
    record.SetSendTimes(sendTimes);
    record.SetSendInterval(sendInterval);
    record.SetCustomAlarmInfo(std::move(customAlarmInfo));
}

void FillDisplayLevelForm(Iot::SResDevUiPropDB& record, int uiDevId, int uiPropId, std::string uiPropName,
                          int showLevel)
{
    record = Iot::SResDevUiPropDB();
    record.SetOnlyModified(false);
    record.SetUiDevId(uiDevId);
    record.SetUiPropId(uiPropId);
    record.SetUiPropName(std::move(uiPropName));
    record.SetShowLevel(showLevel);
    record.SetAlarmCond(-1);
}

void FillPropConfigForm(Iot::SResDevUiPropDB& record, int uiDevId, int uiPropId, std::string uiPropName, float uiBase,
                        float uiScale, std::string units)
{
    record = Iot::SResDevUiPropDB();
    record.SetUiDevId(uiDevId);
    record.SetUiPropId(uiPropId);
    record.SetUiPropName(std::move(uiPropName));
    record.SetUiBase(uiBase);
    record.SetUiScale(uiScale);
    record.SetUnits(std::move(units));
    record.SetOnlyModified(true);
}

std::string JoinWeekDays(const WeekDays& ticked)
{
    std::string text;
    for (int day = 0; day < 7; ++day) {
        if (!ticked[day])
            continue;
        text += std::to_string(day);
        text += ',';
    }
    // The loop leaves a comma after each number, so days 1 and 3 give "1,3," and the last comma is
    // dropped here. The check is needed because pop_back on an empty string is undefined.
    if (!text.empty())
        text.pop_back();
    return text;
}

WeekDays ParseWeekDays(const std::string& text)
{
    // The added commas let the first and last numbers match like those in the middle: "5,1"
    // becomes ",5,1,", which contains ",1,". Order and repeats make no difference, but a space
    // does: "1, 3" ticks only day 1.
    std::string wrapped(1, ',');
    wrapped.append(text).push_back(',');
    WeekDays ticked{};
    for (int day = 0; day < 7; ++day) {
        // find reads this as a C string, so the closing zero is needed.
        const char item[] = {',', static_cast<char>('0' + day), ',', '\0'};
        ticked[day] = wrapped.find(item) != std::string::npos;
    }
    return ticked;
}

bool FillPlaceForm(Iot::SPlaceUi& record, int uiDevId, int placeType, const WeekDays& weekDays, const Iot::CTime& begin,
                   const Iot::CTime& end)
{
    record = Iot::SPlaceUi();
    record.SetOnlyModified(false);
    record.SetUiDevId(uiDevId);
    if (placeType == 1) {
        std::string days = JoinWeekDays(weekDays);
        // By now the record is already reset and holds the device id, so false does not mean that
        // its old contents are still there.
        if (days.empty())
            return false;
        record.SetPlaceType(1);
        record.SetPlaceWeekDay(std::move(days));
        // Only the time of day is copied, so whatever else begin and end hold stays out of the
        // request.
        Iot::CTime from;
        from.hour = begin.hour;
        from.minute = begin.minute;
        from.second = begin.second;
        Iot::CTime to;
        to.hour = end.hour;
        to.minute = end.minute;
        to.second = end.second;
        record.SetPlaceBeginTime(from);
        record.SetPlaceEndTime(to);
    } else if (placeType != 0) {
        // Every mode other than 0 and 1 lands here and is passed on unchanged.
        record.SetPlaceType(placeType);
    }
    return true;
}

std::string JoinParamTexts(const std::vector<std::string>& texts)
{
    std::string joined;
    for (const std::string& text : texts) {
        joined += text;
        joined += ',';
    }
    // An empty text keeps its place, so "10", "" and "20" give "10,,20", but a single empty text
    // gives the same result as no parameter.
    if (!joined.empty())
        joined.pop_back();
    return joined;
}

void FillLinkRule(Iot::SAddLinkUi& link, int propCond, std::string value1, std::string value2, int desUiDevId,
                  int desUiPropId, const std::vector<std::string>& params, int interval)
{
    link.SetPropCond(propCond);
    link.SetPropValue1(std::move(value1));
    link.SetPropValue2(std::move(value2));
    link.SetDesUiDevId(desUiDevId);
    link.SetDesUiPropId(desUiPropId);
    link.SetLinkInterval(interval);
    link.SetDesPropValue(JoinParamTexts(params));
}

} // namespace Rules
