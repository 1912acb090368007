// The frame's commands on a property's settings and on the device's type
// dialogs and arming schedule.
//
// A property's settings are stored with request 325 in one of three forms
// (RequestForms.h), each carrying only what its command changes as the
// host expects it: the alarm condition (every field, sent by the alarm
// dialog), the display level (every field, alarm_cond -1) and the display
// settings (the six fields it marks). Each is built from the record behind
// the row, and after the host took it the record takes what was sent and
// the row's cells are written again from the record.
#include <QTreeWidget>
#include <memory>
#include <string>

#include "MessageDlg.h"
#include "NumberConvert.h"
#include "GbkQt.h"
#include "ReportList.h"
#include "RequestForms.h"
#include "TypeCodes.h"
#include "formAiTrans.h"
#include "formAlarmCond.h"
#include "formDiTrans.h"
#include "formPlace.h"
#include "formUiPropCfg.h"
#include "frameDevUiInfo.h"

void TfrmeDevUiInfo::popUiPropCfgClick()
{
    Iot::SResDevUiDB* device = SelectedUiDev();
    QTreeWidgetItem* row = SelectedItem(lvProp);
    if (device == nullptr || row == nullptr)
        return;
    Iot::SUiProp* prop = RowProp(row);
    if (prop == nullptr)
        return;

    auto dialog = std::make_unique<TfrmUiPropCfg>(this, prop);
    if (dialog->ShowModal() != mrOk)
        return;
    const Iot::SUiProp edited(dialog->Prop);

    Iot::SResDevUiPropDB request;
    Rules::FillPropConfigForm(request, device->ui_dev_id, prop->ui_prop_id, edited.ui_prop_name, edited.ui_base,
                              edited.ui_scale, edited.units);
    Iot::CErrorMsg error;
    if (client->ModUiProp(&request, &error) != 0) {
        ShowMessageDlg(QStringLiteral("错误"), error.GetMsg(), mtWarning, mbOK, 0);
        return;
    }
    prop->ui_prop_name = edited.ui_prop_name;
    prop->ui_base = edited.ui_base;
    prop->ui_scale = edited.ui_scale;
    prop->units = edited.units;
    ShowPropRow(row, *prop);
}

void TfrmeDevUiInfo::popModAlarmCondClick()
{
    Iot::SResDevUiDB* device = SelectedUiDev();
    QTreeWidgetItem* row = SelectedItem(lvProp);
    Iot::SUiProp* prop = RowProp(row);
    if (device == nullptr || row == nullptr || prop == nullptr)
        return;

    Iot::SResDevUiPropDB record;
    Rules::FillAlarmConditionForm(record, device->ui_dev_id, prop->ui_prop_id, prop->ui_prop_name, prop->alarm_cond,
                                  prop->alarm_value, prop->pre_time, prop->send_times, prop->send_interval,
                                  prop->custom_alarm_info);
    // The dialog stores the record itself and closes with mrOk only
    // after the host took it.
    auto dialog = std::make_unique<TfrmAlarmCond>(this, client, &record);
    if (dialog->ShowModal() != mrOk)
        return;
    const Iot::SResDevUiPropDB& sent = dialog->Prop;
    prop->alarm_cond = sent.alarm_cond;
    prop->alarm_value = sent.alarm_value;
    prop->pre_time = sent.pre_time;
    prop->send_times = sent.send_times;
    prop->send_interval = sent.send_interval;
    prop->custom_alarm_info = sent.custom_alarm_info;
    ShowPropRow(row, *prop);
}

void TfrmeDevUiInfo::popModShowLevelClick()
{
    Iot::SResDevUiDB* device = SelectedUiDev();
    QTreeWidgetItem* row = SelectedItem(lvProp);
    Iot::SUiProp* prop = RowProp(row);
    if (device == nullptr || row == nullptr || prop == nullptr)
        return;

    QString typed = IntToStr(prop->show_level);
    if (!InputQuery(QStringLiteral("显示级别"), QStringLiteral("-1:不采集(不显示); 0:普通级别; 1:主要级别"), typed))
        return;
    int level = 0;
    try {
        level = StrToIntWithHex(typed);
    } catch (const EConvertError&) {
        ShowInfo(QStringLiteral("请输入有效的数字"));
        return;
    }

    Iot::SResDevUiPropDB record;
    Rules::FillDisplayLevelForm(record, device->ui_dev_id, prop->ui_prop_id, prop->ui_prop_name, level);
    Iot::CErrorMsg error;
    if (client->ModUiProp(&record, &error) != 0) {
        ShowMessageDlg(QStringLiteral("错误"), error.GetMsg(), mtWarning, mbOK, 0);
        return;
    }
    prop->show_level = level;
    ShowPropRow(row, *prop);
    ShowInfo(QStringLiteral("修改显示级别完成"));
}

void TfrmeDevUiInfo::popDiTransClick()
{
    Iot::SResDevUiDB* device = SelectedUiDev();
    if (device == nullptr)
        return;
    if (client->GetUiDevTypeDevType(device->ui_dev_type) != Iot::DevType::DigitalInput) {
        ShowInfo(QStringLiteral("该设备不属于DI类型的设备"));
        return;
    }
    auto dialog = std::make_unique<TfrmDiTrans>(this, client, device->ui_dev_id);
    dialog->ShowModal();
}

void TfrmeDevUiInfo::popAiTransClick()
{
    Iot::SResDevUiDB* device = SelectedUiDev();
    if (device == nullptr)
        return;
    if (client->GetUiDevTypeDevType(device->ui_dev_type) != Iot::DevType::AnalogInput) {
        ShowInfo(QStringLiteral("该设备不属于AI类型的设备"));
        return;
    }
    auto dialog = std::make_unique<TfrmAiTrans>(this, client, device->ui_dev_id);
    dialog->ShowModal();
}

void TfrmeDevUiInfo::popPlaceClick()
{
    Iot::SResDevUiDB* device = SelectedUiDev();
    if (device == nullptr)
        return;
    // Any kind of device has an arming schedule.
    auto dialog = std::make_unique<TfrmPlace>(this, client, device->ui_dev_id);
    dialog->ShowModal();
}

void TfrmeDevUiInfo::popInstallInfoClick()
{
    // The command is offered on device nodes and has no effect.
}
