/*
 * Lists the properties of one device and reads or writes the selected one through up to three
 * edits. The constructor loads the list, showing the dialog selects the first row, and each change
 * of selection loads that property's parameters, which decide the edits that appear and the
 * property the buttons act on. Both buttons pass the same check before a request goes out. A
 * property's value travels as one text, split over the edits on reading and joined from them on
 * writing.
 */
#include "formDevInfo.h"

#include <QFont>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QTreeWidgetItem>
#include <QVBoxLayout>
#include <algorithm>

#include "ButtonKeys.h"
#include "DialogPlace.h"
#include "FormFields.h"
#include "HandlerGuard.h"
#include "MessageDlg.h"
#include "GbkQt.h"
#include "LimitedEdit.h"
#include "PropRules.h"
#include "ReportList.h"
#include "RequestForms.h"
#include "ShownText.h"

namespace {

// The number of edits laid out. Parameters beyond it get no edit: of five, the first three are
// shown.
constexpr int kShownParams = 3;

// Before reading or writing: a property is selected (`prop`, the selected
// row's record), its parameters are loaded, and its access letters allow
// the action (`allowed`). Otherwise the operator is told (`refusal` when
// the access is wanting) and false comes back.
bool PropAllows(const Iot::SDefPropDB* prop, bool paramsLoaded, bool (*allowed)(std::string), const QString& refusal)
{
    // This test must come first, as the access test below dereferences `prop`. It also refuses a
    // row whose parameters failed to load, though the row itself is selected.
    if (prop == nullptr || !paramsLoaded) {
        ShowInfo(QStringLiteral("请先选择属性."));
        return false;
    }
    if (!allowed(prop->prop_type)) {
        ShowInfo(refusal);
        return false;
    }
    return true;
}

} // namespace

TfrmDevInfo::TfrmDevInfo(QWidget* owner, Iot::CIotClient* client, const Iot::SResDevDB& dev)
    : QDialog(owner), Client(client), Dev(dev)
{
    SetUpDialog(
        this,
        {.name = "frmDevInfo", .caption = QStringLiteral("设备属性信息"), .size = {553, 328}, .centreOnOwner = true});

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    GroupBox1 = new QGroupBox(QStringLiteral("属性表"), this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    layout->addWidget(GroupBox1, 1);
    auto* listLayout = new QVBoxLayout(GroupBox1);
    listLayout->setContentsMargins(2, 2, 2, 2);
    lvProp = new TReportList(
        GroupBox1,
        {{QStringLiteral("属性ID"), 60}, {QStringLiteral("类型"), 80}, {QStringLiteral("名称"), kStretchColumn}});
    lvProp->setObjectName(QStringLiteral("lvProp"));
    lvProp->SetRedSelection(true);
    listLayout->addWidget(lvProp);

    grpParams = new QGroupBox(QStringLiteral("参数"), this);
    grpParams->setObjectName(QStringLiteral("grpParams"));
    grpParams->setFixedWidth(289);
    layout->addWidget(grpParams);
    // These tables tie position i to a place and to the member that keeps the widget: i = 1 makes
    // the edit "ledParam2" at top 100, stored in ledParam2, with its unit label at top 103.
    const int editTop[kShownParams] = {57, 100, 143};
    TLabeledEdit** edits[kShownParams] = {&ledParam1, &ledParam2, &ledParam3};
    QLabel** units[kShownParams] = {&lbUnit1, &lbUnit2, &lbUnit3};
    for (int i = 0; i < kShownParams; ++i) {
        const QString number = QString::number(i + 1);
        TLabeledEdit* edit = new TLabeledEdit(grpParams, QStringLiteral("参数") + number + QStringLiteral("："));
        edit->setObjectName(QStringLiteral("ledParam") + number);
        edit->setGeometry(73, editTop[i], 112, 21);
        edit->SetMaxLength(80);
        edit->hide();
        *edits[i] = edit;
        QLabel* unit = PlainLabel(new QLabel(QStringLiteral("单位") + number, grpParams));
        unit->setObjectName(QStringLiteral("lbUnit") + number);
        unit->setGeometry(200, editTop[i] + 3, 80, 16);
        unit->hide();
        *units[i] = unit;
    }
    btnRead = new QPushButton(QStringLiteral("读属性"), grpParams);
    btnRead->setObjectName(QStringLiteral("btnRead"));
    btnRead->setGeometry(50, 210, 80, 27);
    SetNoDefaultButton(btnRead);
    btnWrite = new QPushButton(QStringLiteral("写属性"), grpParams);
    btnWrite->setObjectName(QStringLiteral("btnWrite"));
    btnWrite->setGeometry(155, 210, 80, 27);
    SetNoDefaultButton(btnWrite);

    // A change of selection loads the parameters, whether it comes from mouse, keyboard or code. A
    // click in addition moves the focus to the first edit; moving by keyboard leaves it in the
    // list, so the arrow keys go on working there.
    ConnectGuarded(lvProp, &QTreeWidget::itemSelectionChanged, this, &TfrmDevInfo::lvPropChange);
    ConnectGuarded(lvProp, &QTreeWidget::itemClicked, this, &TfrmDevInfo::lvPropClick);
    ConnectGuarded(btnRead, &QPushButton::clicked, this, &TfrmDevInfo::btnReadClick);
    ConnectGuarded(btnWrite, &QPushButton::clicked, this, &TfrmDevInfo::btnWriteClick);

    LoadPropList();
    setWindowTitle(QStringLiteral("设备[") + ShownHostText(Dev.dev_name) + QStringLiteral("]"));
}

TfrmDevInfo::~TfrmDevInfo() = default;

int TfrmDevInfo::ShowModal()
{
    return ExecModal(this);
}

// `index` counts from 0 and must stay below kShownParams. The table is filled from the members at
// each call, so it is usable only once the constructor has created the edits.
TLabeledEdit* TfrmDevInfo::ParamEdit(int index) const
{
    TLabeledEdit* const edits[kShownParams] = {ledParam1, ledParam2, ledParam3};
    return edits[index];
}

QLabel* TfrmDevInfo::UnitLabel(int index) const
{
    QLabel* const units[kShownParams] = {lbUnit1, lbUnit2, lbUnit3};
    return units[index];
}

// Clears the text as well as hiding the edit, or a value typed for one property would reappear
// when the edit is shown for the next.
void TfrmDevInfo::HideParamEdits()
{
    for (int i = 0; i < kShownParams; ++i)
        UnitLabel(i)->hide();
    for (int i = 0; i < kShownParams; ++i) {
        ParamEdit(i)->hide();
        ParamEdit(i)->clear();
    }
}

void TfrmDevInfo::LoadPropList()
{
    {
        // Blocked signals keep lvPropChange from running while the rows are deleted. SelItem is
        // reset too, since a new row could be allocated at the old address and then be taken for
        // an unchanged selection.
        const QSignalBlocker blocker(lvProp);
        lvProp->clear();
        SelItem = nullptr;
    }
    Props.clear();
    Iot::CErrorMsg error;
    if (Client->GetDevPropList(Dev.dev_id, &Props, &error) != 0) {
        // Drops whatever a failed request may have put in, so that no records remain without rows.
        Props.clear();
        ShowError(error);
        return;
    }
    lvProp->setUpdatesEnabled(false);
    QList<QTreeWidgetItem*> rows;
    for (size_t i = 0; i < Props.size(); ++i) {
        const Iot::SDefPropDB& prop = Props[i];
        auto* row = new QTreeWidgetItem;
        // The row keeps its position in Props, by which RowProp finds the record again; Props must
        // therefore not be reordered or refilled while the rows stand.
        SetItemIndex(row, static_cast<int>(i));
        row->setText(colPropId, QString::number(prop.prop_id));
        row->setText(colPropType, ShownHostText(prop.prop_type));
        row->setText(colPropName, ShownHostText(prop.prop_name));
        rows.append(row);
    }
    lvProp->addTopLevelItems(rows);
    lvProp->setUpdatesEnabled(true);
}

const Iot::SDefPropDB* TfrmDevInfo::RowProp(const QTreeWidgetItem* row) const
{
    return ItemRecord(Props, row);
}

void TfrmDevInfo::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Without this test, restoring a minimized window would move the selection back to the first
    // row.
    if (!event->spontaneous())
        FormShow();
}

void TfrmDevInfo::FormShow()
{
    // Selecting comes before focusing: the change of selection loads the parameters and shows the
    // edits, and a hidden edit cannot take the focus.
    if (lvProp->topLevelItemCount() > 0)
        SelectItem(lvProp, lvProp->topLevelItem(0));
    FocusIfPossible(ledParam1);
}

void TfrmDevInfo::lvPropChange()
{
    QTreeWidgetItem* selected = SelectedItem(lvProp);
    // The same row reported again must not reload: that would send another request and wipe what
    // the operator has typed.
    if (selected == SelItem)
        return;
    SelItem = selected;
    RefreshParams();
}

void TfrmDevInfo::RefreshParams()
{
    if (SelItem == nullptr) {
        grpParams->hide();
        return;
    }
    // What was loaded for the previous row must never reach this one.
    ParamsLoaded = false;
    ParamPropId = 0;
    ParamList.clear();
    HideParamEdits();
    const Iot::SDefPropDB* prop = RowProp(SelItem);
    // After a failed load the panel stays as it was, shown or hidden, but without edits;
    // ParamsLoaded is still false, so both buttons refuse to act.
    if (prop != nullptr && LoadPropParams(prop->prop_id) == 0)
        grpParams->show();
}

// Returns 0, or -1 once the error has been shown. The answer goes into a local list and the three
// Param members are set together at the end, so ParamsLoaded being true means that ParamPropId and
// ParamList belong to the same property.
int TfrmDevInfo::LoadPropParams(int propId)
{
    Iot::ListDefPropParamDB params;
    Iot::CErrorMsg error;
    if (Client->GetPropParamList(Dev.dev_id, propId, &params, &error) != 0) {
        ShowError(error);
        return -1;
    }
    HideParamEdits();
    // Two parameters show two edits and the third stays hidden. The number of edits left unhidden
    // is what btnReadClick and btnWriteClick later go by.
    const int shown = std::min(static_cast<int>(params.size()), kShownParams);
    for (int i = 0; i < shown; ++i) {
        ParamEdit(i)->show();
        ParamEdit(i)->SetLabelText(ShownHostText(params[i].param_name) + QStringLiteral("："));
        SetShownText(UnitLabel(i), ShownHostText(params[i].unit));
        UnitLabel(i)->show();
    }
    ParamPropId = propId;
    ParamList = std::move(params);
    ParamsLoaded = true;
    return 0;
}

void TfrmDevInfo::lvPropClick()
{
    FocusIfPossible(ledParam1);
}

void TfrmDevInfo::btnReadClick()
{
    // The check looks at the selected row while the request uses ParamPropId; the two agree
    // because lvPropChange reloads the parameters whenever the selection moves.
    if (!PropAllows(RowProp(SelectedItem(lvProp)), ParamsLoaded, Rules::IsPropReadable,
                    QStringLiteral("该属性不可读.")))
        return;
    Iot::SReadProp request;
    request.SetDevId(Dev.dev_id);
    request.SetPropId(ParamPropId);
    Iot::SPropValue value;
    Iot::CErrorMsg error;
    if (Client->ReadDevProp(&request, &value, &error) != 0) {
        ShowError(error);
        return;
    }
    // A property without parameters has no edit to hold its value, so the value goes into a
    // message box.
    if (!ParamList.empty()) {
        int shown = 0;
        // isHidden() tells whether the edit itself was hidden; isVisible() would also be false if
        // just the panel around it were hidden.
        for (int i = 0; i < kShownParams; ++i)
            shown += ParamEdit(i)->isHidden() ? 0 : 1;
        // At least the first edit takes the value, as before.
        const std::vector<std::string> texts = Rules::ReadValueForEdits(value.prop_value, std::max(shown, 1));
        // Relies on getting no more texts than the count passed in, which is at most three, since
        // ParamEdit has no further entries.
        for (int i = 0; i < static_cast<int>(texts.size()); ++i)
            ParamEdit(i)->setText(FromGbk(texts[i]));
    } else
        ShowInfo(QStringLiteral("属性值：") + ShownHostText(value.prop_value, kShownMessageChars));
}

void TfrmDevInfo::btnWriteClick()
{
    if (!PropAllows(RowProp(SelectedItem(lvProp)), ParamsLoaded, Rules::IsPropWritable,
                    QStringLiteral("该属性不可写.")))
        return;
    std::vector<std::string> texts;
    for (int i = 0; i < kShownParams; ++i) {
        TLabeledEdit* edit = ParamEdit(i);
        // Skipped edits add no empty text, so `texts` holds one entry per shown parameter, in
        // order, and is empty for a property without parameters.
        if (edit->isHidden())
            continue;
        const QString name = QStringLiteral("参数%1").arg(i + 1);
        std::string text;
        // The first unsuitable field ends the write before anything is sent. The name counts from
        // 1, so i = 1 is reported as "参数2".
        if (!RequiredText(edit, name, name + QStringLiteral("不能为空."), text))
            return;
        // The host splits the value at each ",": one inside a value
        // would turn it into two parameters.
        if (text.find(',') != std::string::npos) {
            ShowInfo(name + QStringLiteral("不能包含逗号\",\"."));
            edit->setFocus();
            return;
        }
        texts.push_back(text);
    }

    Iot::SWriteProp request;
    request.SetDevId(Dev.dev_id);
    request.SetPropId(ParamPropId);
    request.SetPropValue(Rules::JoinParamTexts(texts));
    Iot::CErrorMsg error;
    // A failed write leaves the edits as they are, so the operator can correct a value and try
    // again.
    if (Client->WriteDevProp(&request, &error) != 0) {
        ShowError(error);
        return;
    }
    ShowInfo(QStringLiteral("写属性完成."));
}
