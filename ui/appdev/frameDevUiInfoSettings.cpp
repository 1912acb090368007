// The frame's commands on a property's settings and on the device's type
// dialogs and arming schedule.
//
// A property's settings are stored with request 325 in one of three forms
// (RequestForms.h), each carrying only what its command changes as the
// host expects it: the alarm condition (every field, sent by the alarm
// dialog), the display level (every field, alarm_cond -1) and the display
// settings (the six fields it marks).
#include <QTreeWidget>
#include <memory>
#include <string>

#include "FormUtils.h"
#include "GbkQt.h"
#include "ReportList.h"
#include "RequestForms.h"
#include "formAiTrans.h"
#include "formAlarmCond.h"
#include "formDiTrans.h"
#include "formPlace.h"
#include "formUiPropCfg.h"
#include "frameDevUiInfo.h"

namespace {

// Device kinds (dev_type of an application-device type) with a dialog of
// their own.
constexpr int kAnalogInput = 29;
constexpr int kDigitalInput = 30;

// The GBK text of a cell; false after the message when it cannot be sent.
bool CellText(const QTreeWidgetItem* row, int column, const QString& field, std::string& text)
{
    return ToGbkField(field, row->text(column), text);
}

} // namespace

void TfrmeDevUiInfo::popUiPropCfgClick()
{
    RunGuarded([this] {
        Iot::SResDevUiDB* device = SelectedUiDev();
        QTreeWidgetItem* row = SelectedItem(lvProp);
        if (device == nullptr || row == nullptr)
            return;
        Iot::SUiProp* prop = ItemRecord<Iot::SUiProp>(row);
        if (prop == nullptr)
            return;

        auto dialog = std::make_unique<TfrmUiPropCfg>(this, prop);
        if (dialog->ShowModal() != mrOk)
            return;
        const Iot::SUiProp edited(dialog->Prop);

        Iot::SResDevUiPropDB request;
        Iot::FillPropConfigForm(request, device->ui_dev_id, prop->ui_prop_id, edited.ui_prop_name, edited.ui_base,
                                edited.ui_scale, edited.units);
        Iot::CErrorMsg error;
        if (client->ModUiProp(&request, &error) != 0) {
            ShowMessageDlg(QStringLiteral("错误"), error.GetMsg(), mtWarning, mbOK, 0);
            return;
        }
        row->setText(colPropName, FromGbk(edited.ui_prop_name));
        *prop = edited;
    });
}

void TfrmeDevUiInfo::popModAlarmCondClick()
{
    RunGuarded([this] {
        Iot::SResDevUiDB* device = SelectedUiDev();
        QTreeWidgetItem* row = SelectedItem(lvProp);
        if (device == nullptr || row == nullptr)
            return;

        const int propId = StrToInt(row->text(colPropId));
        std::string name;
        std::string alarmValue;
        std::string custom;
        if (!CellText(row, colPropName, QStringLiteral("属性名称"), name) ||
            !CellText(row, colAlarmValue, QStringLiteral("告警条件值"), alarmValue) ||
            !CellText(row, colCustomAlarmInfo, QStringLiteral("自定义告警内容"), custom))
            return;
        const int condition = StrToInt(row->text(colAlarmCond));
        const int preTime = StrToInt(row->text(colPreTime));
        const int sendTimes = StrToInt(row->text(colSendTimes));
        const int sendInterval = StrToInt(row->text(colSendInterval));

        Iot::SResDevUiPropDB record;
        Iot::FillAlarmConditionForm(record, device->ui_dev_id, propId, name, condition, alarmValue, preTime,
                                    sendTimes, sendInterval, custom);
        // The dialog stores the record itself and closes with mrOk only
        // after the host took it.
        auto dialog = std::make_unique<TfrmAlarmCond>(this, client, &record);
        if (dialog->ShowModal() != mrOk)
            return;
        record = dialog->Prop;
        row->setText(colAlarmCond, IntToStr(record.alarm_cond));
        row->setText(colAlarmValue, FromGbk(record.alarm_value));
        row->setText(colPreTime, IntToStr(record.pre_time));
        row->setText(colSendTimes, IntToStr(record.send_times));
        row->setText(colSendInterval, IntToStr(record.send_interval));
        row->setText(colCustomAlarmInfo, FromGbk(record.custom_alarm_info));
    });
}

void TfrmeDevUiInfo::popModShowLevelClick()
{
    RunGuarded([this] {
        Iot::SResDevUiDB* device = SelectedUiDev();
        QTreeWidgetItem* row = SelectedItem(lvProp);
        if (device == nullptr || row == nullptr)
            return;

        QString typed = row->text(colShowLevel);
        if (!InputQuery(QStringLiteral("显示级别"), QStringLiteral("-1:不采集(不显示); 0:普通级别; 1:主要级别"), typed))
            return;
        int level = 0;
        try {
            level = StrToIntWithHex(typed);
        } catch (const EConvertError&) {
            ShowInfo(QStringLiteral("请输入有效的数字"));
            return;
        }

        const int propId = StrToInt(row->text(colPropId));
        std::string name;
        if (!CellText(row, colPropName, QStringLiteral("属性名称"), name))
            return;
        Iot::SResDevUiPropDB record;
        Iot::FillDisplayLevelForm(record, device->ui_dev_id, propId, name, level);
        Iot::CErrorMsg error;
        if (client->ModUiProp(&record, &error) != 0) {
            ShowMessageDlg(QStringLiteral("错误"), error.GetMsg(), mtWarning, mbOK, 0);
            return;
        }
        row->setText(colShowLevel, IntToStr(level));
        ShowInfo(QStringLiteral("修改显示级别完成"));
    });
}

void TfrmeDevUiInfo::popDiTransClick()
{
    RunGuarded([this] {
        Iot::SResDevUiDB* device = SelectedUiDev();
        if (device == nullptr)
            return;
        if (client->GetUiDevTypeDevType(device->ui_dev_type) != kDigitalInput) {
            ShowInfo(QStringLiteral("该设备不属于DI类型的设备"));
            return;
        }
        auto dialog = std::make_unique<TfrmDiTrans>(this, client, device->ui_dev_id);
        dialog->ShowModal();
    });
}

void TfrmeDevUiInfo::popAiTransClick()
{
    RunGuarded([this] {
        Iot::SResDevUiDB* device = SelectedUiDev();
        if (device == nullptr)
            return;
        if (client->GetUiDevTypeDevType(device->ui_dev_type) != kAnalogInput) {
            ShowInfo(QStringLiteral("该设备不属于AI类型的设备"));
            return;
        }
        auto dialog = std::make_unique<TfrmAiTrans>(this, client, device->ui_dev_id);
        dialog->ShowModal();
    });
}

void TfrmeDevUiInfo::popPlaceClick()
{
    RunGuarded([this] {
        Iot::SResDevUiDB* device = SelectedUiDev();
        if (device == nullptr)
            return;
        // Any kind of device has an arming schedule.
        auto dialog = std::make_unique<TfrmPlace>(this, client, device->ui_dev_id);
        dialog->ShowModal();
    });
}

void TfrmeDevUiInfo::popInstallInfoClick()
{
    // The command is offered on device nodes and has no effect.
}
