/*
 * Lists the modules that a search through the host finds and runs commands on the selected one:
 * address, bit rate, serial number, clock, mode and firmware. The records live in modules, and a
 * row finds its record purely by position, so list and vector have to change together. Searching
 * and uploading run as tasks of the busy window, which post progress and then one final done or
 * failed event. Address, mode and firmware changes are followed by a new search, while a new
 * serial number is written into the existing row.
 */
#include "formIntf.h"

#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPalette>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidgetItem>
#include <QVBoxLayout>

#include <string>

#include "AccessPrompt.h"
#include "DialogPlace.h"
#include "HandlerGuard.h"
#include "MessageDlg.h"
#include "NumberConvert.h"
#include "GbkQt.h"
#include "GridLines.h"
#include "IntfUpload.h"
#include "ModuleRules.h"
#include "PpmHelper.h"
#include "Prompt.h"
#include "ReportList.h"
#include "Sleeper.h"
#include "StatusBar.h"
#include "TypeCodes.h"
#include "formBitRate.h"
#include "formIntfTime.h"
#include "formSN.h"
#include "formWait.h"
#include "ShownText.h"

namespace {

// Milliseconds that SwitchMode waits after a successful switch, so that the new search does not
// follow at once.
constexpr int kModePauseMs = 1000;

// Colour of an active caption, the colour of the tool-bar panel.
const QColor kCaptionColour(153, 180, 209);

// Asks (InputQuery, starting with `text`) until the operator gives a whole
// number in [low, high], refusing every other answer with `refusal` under
// "提示"; false when the prompt is cancelled.
bool PromptNumber(const QString& caption, const QString& prompt, QString text, int low, int high,
                  const QString& refusal, int& value)
{
    // With the range 1 to 4, both "abc" and "5" are refused and the question comes again. The
    // value is meaningful only when the result is true.
    for (;;) {
        if (!InputQuery(caption, prompt, text))
            return false;
        if (TryStrToInt(text, value) && value >= low && value <= high)
            return true;
        ShowInfo(refusal);
    }
}

// The module record that the bit-rate and clock dialogs receive: only the
// bus address (intf_id 0).
Iot::SResIntfDB DialogModule(const Iot::SIntfSearch& found)
{
    Iot::SResIntfDB intf;
    intf.SetIntfAddr(found.intf_addr);
    return intf;
}

TImageList<TIntfToolPicture> ToolPictures()
{
    static const struct {
        TIntfToolPicture picture;
        QColor colour;
        const char16_t* glyph;
    } kPictures[] = {
        {IntfToolSearch, QColor(40, 110, 200), u"搜"},  {IntfToolAddress, QColor(40, 150, 90), u"址"},
        {IntfToolBitRate, QColor(30, 120, 170), u"波"}, {IntfToolSerial, QColor(110, 90, 180), u"序"},
        {IntfToolClock, QColor(200, 120, 30), u"时"},   {IntfToolUpgrade, QColor(170, 60, 60), u"升"},
    };
    TImageList<TIntfToolPicture> list;
    list.size = QSize(48, 48);
    // Each glyph is drawn at 48 pixels, the size that the list declares and the tool bar uses for
    // its icons.
    for (const auto& picture : kPictures)
        list.Add(picture.picture, SmallIcon(48, picture.colour, QString::fromUtf16(picture.glyph)));
    return list;
}

} // namespace

// ---- Tasks of the busy window ----------------------------------------------------

void SearchIntfProc(TfrmWait* window, Iot::CIotClient& client, Iot::ListIntfSearch& found)
{
    PostWaitEvent(window, WaitProgress, QStringLiteral("搜索%1的模块中...").arg(FromGbk(client.GetHost())));
    // Emptied first, so the result holds nothing but the answer of this search.
    found.clear();
    Iot::SType type;
    type.SetType(1);
    Iot::CErrorMsg err;
    // Zero means success. Either way exactly one final event follows, and RefreshIntf uses the
    // list only after WaitDone.
    const int result = client.SearchIntf(&type, &found, &err);
    if (result != 0)
        PostWaitEvent(window, WaitFailed, ShownHostText(err.GetMsg(), kShownMessageChars));
    else
        PostWaitEvent(window, WaitDone, QString());
}

void UpdateIntfProc(TfrmWait* window, const std::string& url, Iot::CIntfFirmwareFile& file, const std::string& name,
                    const Iot::SUploadLimits& limits)
{
    PostWaitEvent(window, WaitProgress, QStringLiteral("升级模块中，请稍候..."));
    std::string reply;
    std::string error;
    // Failure can come from two places. This first check covers the transfer itself, whose error
    // is turned into displayable text.
    if (!Iot::PostIntfFirmware(url, file, name, &reply, &error, limits)) {
        PostWaitEvent(window, WaitFailed, ShownHostText(Iot::IntfPostFailureText(error), kShownMessageChars));
        return;
    }
    std::string message;
    // A completed transfer is not yet a successful upgrade: the content of the reply decides, and
    // a refusal supplies its own message.
    if (!Iot::JudgeIntfUploadReply(reply, &message)) {
        PostWaitEvent(window, WaitFailed, ShownHostText(message, kShownMessageChars));
        return;
    }
    PostWaitEvent(window, WaitDone, QString());
}

bool CheckAuthCode()
{
    // tbSetSnClick asks this before it opens the serial number dialog, so a refusal ends the
    // command before anything is entered.
    return PromptAccessCode();
}

// ---- The window ----------------------------------------------------------------------

TfrmIntf::TfrmIntf(QWidget* owner, Iot::CIotClient* client) : QDialog(owner), client(client)
{
    SetUpDialog(
        this,
        {.name = "frmIntf", .caption = QStringLiteral("附属模块"), .size = {564, 302}, .font = TDialogFont::Inherited});
    // Has to be filled before the tool buttons are made, because they take their icons from it.
    ImageListTool = ToolPictures();
    const TImageLists& shared = SharedImageLists();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    pnTop = new QWidget(this);
    pnTop->setObjectName(QStringLiteral("pnTop"));
    pnTop->setFixedHeight(72);
    pnTop->setAutoFillBackground(true);
    QPalette pal = pnTop->palette();
    // The tool bar receives this palette too, so both roles are set to keep the panel and the bar
    // in one colour.
    pal.setColor(QPalette::Window, kCaptionColour);
    pal.setColor(QPalette::Button, kCaptionColour);
    pnTop->setPalette(pal);
    auto* topLayout = new QHBoxLayout(pnTop);
    topLayout->setContentsMargins(0, 0, 0, 0);
    ToolBar1 = new QToolBar(pnTop);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setMovable(false);
    ToolBar1->setFloatable(false);
    ToolBar1->setIconSize(QSize(48, 48));
    ToolBar1->setPalette(pal);
    // The style sheet spells out the components of kCaptionColour as text. Whoever changes one has
    // to change the other.
    ToolBar1->setStyleSheet(QStringLiteral(
        "QToolBar#ToolBar1 { background: rgb(153,180,209); border: 0px; spacing: 0px; padding: 0px; margin: 0px; }"));
    topLayout->addWidget(ToolBar1);
    layout->addWidget(pnTop);

    auto* gap = new QWidget(ToolBar1);
    // A spacer that keeps the first button 8 pixels off the left edge, as tall as the buttons.
    gap->setFixedSize(8, 68);
    ToolBar1->addWidget(gap);
    // Makes one tool button and ties it to its handler. Every button gets the same fixed size,
    // whatever the length of its caption.
    auto button = [this](const QString& name, const QString& caption, TIntfToolPicture picture,
                         void (TfrmIntf::*handler)()) {
        auto* b = new QToolButton(ToolBar1);
        b->setObjectName(name);
        b->setText(caption);
        b->setIcon(ImageListTool.Icon(picture));
        b->setIconSize(QSize(48, 48));
        b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        b->setAutoRaise(true);
        b->setFixedSize(67, 68);
        ToolBar1->addWidget(b);
        ConnectGuarded(b, &QToolButton::clicked, this, handler);
        return b;
    };
    tbSearch = button(QStringLiteral("tbSearch"), QStringLiteral("搜索模块"), IntfToolSearch, &TfrmIntf::tbSearchClick);
    tbIntfAddr =
        button(QStringLiteral("tbIntfAddr"), QStringLiteral("设置地址"), IntfToolAddress, &TfrmIntf::tbIntfAddrClick);
    tbBitRate =
        button(QStringLiteral("tbBitRate"), QStringLiteral("设置波特率"), IntfToolBitRate, &TfrmIntf::tbBitRateClick);
    tbSetSn = button(QStringLiteral("tbSetSn"), QStringLiteral("设置序列号"), IntfToolSerial, &TfrmIntf::tbSetSnClick);
    tbSetTime =
        button(QStringLiteral("tbSetTime"), QStringLiteral("设备时间"), IntfToolClock, &TfrmIntf::tbSetTimeClick);
    tbUpdateInf =
        button(QStringLiteral("tbUpdateInf"), QStringLiteral("升级模块"), IntfToolUpgrade, &TfrmIntf::tbUpdateInfClick);
    ToolBar1->layout()->setSpacing(0);

    pnBottom = new QWidget(this);
    pnBottom->setObjectName(QStringLiteral("pnBottom"));
    auto* bottomLayout = new QVBoxLayout(pnBottom);
    bottomLayout->setContentsMargins(0, 0, 0, 0);
    bottomLayout->setSpacing(0);
    // The order of these columns has to match the column constants that ShowModuleRow writes to.
    // The sample of the fourth column has the form written there, 0X and eight hexadecimal digits.
    lvIntf = new TReportList(pnBottom,
                             {{QStringLiteral("模块类型"), kStretchColumn, kSampleName, true},
                              {QStringLiteral("网段"), 60},
                              {QStringLiteral("地址"), 70},
                              {QStringLiteral("随机数"), 90, {QStringLiteral("0XFFFFFFFF")}},
                              {QStringLiteral("模块序列号"), 100, {QStringLiteral("4294967295")}},
                              {QStringLiteral("版本号"), 80, {QStringLiteral("V10.10.10.10")}}});
    lvIntf->setObjectName(QStringLiteral("lvIntf"));
    lvIntf->setIconSize(shared.ImageList20.size);
    QPalette listPal = lvIntf->palette();
    listPal.setColor(QPalette::Base, Qt::white);
    lvIntf->setPalette(listPal);
    // Makes Qt emit customContextMenuRequested, which the constructor connects below, instead of
    // handling the menu itself.
    lvIntf->setContextMenuPolicy(Qt::CustomContextMenu);
    SetGridLines(lvIntf);
    bottomLayout->addWidget(lvIntf, 1);
    StatusBar1 = new TStatusBar(pnBottom);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->AddPanel(100);
    bottomLayout->addWidget(StatusBar1);
    layout->addWidget(pnBottom, 1);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    popUpdateMode = PopupMenu1->addAction(shared.ImageListPop.Icon(PopUpgradeMode), QStringLiteral("切换升级模式"));
    popUpdateMode->setObjectName(QStringLiteral("popUpdateMode"));
    popNormalMode = PopupMenu1->addAction(shared.ImageListPop.Icon(PopNormalMode), QStringLiteral("切换到正常模式"));
    popNormalMode->setObjectName(QStringLiteral("popNormalMode"));
    ConnectGuarded(popUpdateMode, &QAction::triggered, this, &TfrmIntf::popUpdateModeClick);
    ConnectGuarded(popNormalMode, &QAction::triggered, this, &TfrmIntf::popNormalModeClick);
    // The entries are enabled or disabled before the menu opens, so they match the row selected at
    // that moment. For a scrolling view the position is relative to the viewport, hence the
    // mapping through it.
    ConnectGuarded(lvIntf, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        lvIntfContextPopup();
        PopupMenu1->popup(lvIntf->viewport()->mapToGlobal(pos));
    });

    // Needed before the first search, since ShowModuleRow translates the type numbers through this
    // lookup.
    intfTypes.reset(CreateAutoLookup(client->GetIntfTypeList(), &Iot::SDefIntfTypeDB::GetIntfType,
                                     &Iot::SDefIntfTypeDB::GetIntfTypeName));
    // The first search runs while the window is still being built. If it fails, a message appears
    // and the window opens with an empty list.
    RefreshIntf();
    ppmPopup = std::make_unique<CPpmHelper>(PopupMenu1);
}

TfrmIntf::~TfrmIntf() = default;

int TfrmIntf::ShowModal()
{
    return ExecModal(this);
}

Iot::SIntfSearch* TfrmIntf::SelectedModule(QTreeWidgetItem** row)
{
    // Unlike RowModule, this tells the operator when nothing is selected, so the tool buttons can
    // just return on null. The row pointer is optional and is set even when it is null.
    QTreeWidgetItem* selected = SelectedItem(lvIntf);
    if (row)
        *row = selected;
    Iot::SIntfSearch* record = RowModule(selected);
    if (!record)
        ShowInfo(QStringLiteral("请先选择要操作的模块."));
    return record;
}

Iot::SIntfSearch* TfrmIntf::RowModule(const QTreeWidgetItem* row)
{
    // A row of another tree is turned away, because its position would say nothing about modules.
    if (!row || row->treeWidget() != lvIntf)
        return nullptr;
    // The row's position is the index into modules, so sorting or removing rows alone would pair
    // them with wrong records. An item that is not a top-level row gives -1 and so yields null.
    // The cast is there because Qt takes a non-const pointer, though it does not change the item.
    const int index = lvIntf->indexOfTopLevelItem(const_cast<QTreeWidgetItem*>(row));
    return index >= 0 && static_cast<std::size_t>(index) < modules.size() ? &modules[static_cast<std::size_t>(index)]
                                                                          : nullptr;
}

void TfrmIntf::ShowModuleRow(QTreeWidgetItem* row, const Iot::SIntfSearch& record) const
{
    row->setText(colIntfType, FromGbk(intfTypes->TextOfKey(record.intf_type)));
    row->setText(colNetId, IntToStr(record.net_id));
    row->setText(colIntfAddr, IntToStr(record.intf_addr));
    // Padded to eight digits: 255 appears as 0X000000FF. The cast supplies the unsigned argument
    // that the format expects.
    row->setText(colIntfRand, QString::asprintf("0X%08X", static_cast<unsigned>(record.intf_rand)));
    row->setText(colIntfSn, IntToStr(record.intf_sn));
    row->setText(colIntfVer, ShownHostText(record.intf_ver));
    row->setIcon(colIntfType, SharedImageLists().ImageList20.Icon(Picture20Module));
}

void TfrmIntf::RefreshIntf()
{
    // A search fills a fresh list, which replaces the rows' list only when
    // the search succeeded, so the rows on screen always have their records.
    // The task shares the list and the client with this call, which outlives
    // the busy window.
    auto found = std::make_shared<Iot::ListIntfSearch>();
    // A local copy lets the task capture the client without capturing the window.
    Iot::CIotClient* searching = client;
    const SWaitEvent result =
        TfrmWait::Run([searching, found](TfrmWait* window) { SearchIntfProc(window, *searching, *found); },
                      isVisible() ? this : nullptr);
    if (result.code != WaitDone) {
        ShowMessageDlg(QStringLiteral("错误"), result.text, mtInformation, mbOK, 0);
        return;
    }
    // Painting is held back while the rows and their records are being exchanged, which also
    // avoids flicker.
    lvIntf->setUpdatesEnabled(false);
    lvIntf->clear();
    // From here on, pointers obtained earlier from SelectedModule or RowModule are invalid, so
    // handlers must not use them after a refresh.
    modules = std::move(*found);
    // Each new item is appended to the list, which gives row n the record modules[n].
    for (const Iot::SIntfSearch& record : modules)
        ShowModuleRow(new QTreeWidgetItem(lvIntf), record);
    lvIntf->setUpdatesEnabled(true);
    StatusBar1->Panels[0]->setText(QStringLiteral("共%1个模块").arg(modules.size()));
}

void TfrmIntf::tbSearchClick()
{
    RefreshIntf();
}

void TfrmIntf::tbIntfAddrClick()
{
    Iot::SIntfSearch* found = SelectedModule();
    if (!found)
        return;
    int address = 0;
    // The prompt and the refusal name the limits in words, while the check takes them from Rules,
    // so the two have to be changed together.
    if (!PromptNumber(QStringLiteral("设置模块地址"), QStringLiteral("请输入1到65535之间的数值"), QString(),
                      Rules::kIntfAddrFirst, Rules::kIntfAddrLast, QStringLiteral("请输入1到65535之间的数值."),
                      address))
        return;
    // The request works on a copy with the new address, so a failure leaves the listed record as
    // it was. After success the new search brings in the current state.
    Iot::SIntfSearch module = *found;
    module.SetIntfAddr(address);
    Iot::CErrorMsg err;
    if (client->SetIntfAddr(&module, &err) != 0) {
        ShowMessageDlg(QStringLiteral("错误"), err.GetMsg(), mtError, mbOK, 0);
        return;
    }
    ShowMessageDlg(QStringLiteral("成功"), QStringLiteral("设置模块地址完成."), mtInformation, mbOK, 0);
    RefreshIntf();
}

void TfrmIntf::tbBitRateClick()
{
    Iot::SIntfSearch* found = SelectedModule();
    if (!found)
        return;
    // The ports asked for below belong to serial modules, so other types are turned away before
    // the prompt.
    if (found->intf_type != Iot::IntfType::Serial) {
        ShowInfo(QStringLiteral("该模块不是RS232/RS485."));
        return;
    }
    int port = 0;
    if (!PromptNumber(QStringLiteral("端口号"), QStringLiteral("请选择1到4的端口号"), QStringLiteral("1"), 1, 4,
                      QStringLiteral("请输入1到4的值."), port))
        return;
    // The operator counts ports from 1, the dialog from 0: port 1 is passed as 0 and port 4 as 3.
    auto dialog = std::make_unique<TfrmBitRate>(this, client, DialogModule(*found), port - 1);
    dialog->ShowModal();
}

void TfrmIntf::tbSetSnClick()
{
    QTreeWidgetItem* row = nullptr;
    Iot::SIntfSearch* found = SelectedModule(&row);
    if (!found)
        return;
    if (!CheckAuthCode())
        return;
    auto dialog = std::make_unique<TfrmSN>(this);
    if (dialog->ShowModal() != mrOk)
        return;
    int serial = 0;
    // Batch and number are combined into one serial number. If that fails, the command ends here
    // and nothing is sent.
    if (!Rules::ModuleSerialNumber(dialog->batch, dialog->number, serial))
        return;
    // The copy carries the new number to the host, and the listed record is touched only after the
    // request has succeeded.
    Iot::SIntfSearch module = *found;
    module.SetIntfSn(serial);
    Iot::CErrorMsg err;
    if (client->SetIntfSn(&module, &err) != 0) {
        ShowMessageDlg(QStringLiteral("错误"), err.GetMsg(), mtError, mbOK, 0);
        return;
    }
    // The module has the new number now: the row's record follows it, so
    // the next request for this module names it as it is.
    found->intf_sn = serial;
    // Only this row is redrawn, without a new search. The row and its record still belong
    // together, as nothing has replaced modules since the selection.
    ShowModuleRow(row, *found);
    ShowMessageDlg(QStringLiteral("成功"), QStringLiteral("设置序列号完成."), mtInformation, mbOK, 0);
}

void TfrmIntf::tbSetTimeClick()
{
    Iot::SIntfSearch* found = SelectedModule();
    if (!found)
        return;
    // The dialog receives a separate record, so it cannot alter the one behind the row.
    auto dialog = std::make_unique<TfrmIntfTime>(this, client, DialogModule(*found));
    dialog->ShowModal();
}

void TfrmIntf::lvIntfContextPopup()
{
    // Both entries start disabled, so without a selected module neither can be chosen.
    popUpdateMode->setEnabled(false);
    popNormalMode->setEnabled(false);
    const Iot::SIntfSearch* record = RowModule(SelectedItem(lvIntf));
    if (!record)
        return;
    // Types from UpgradeModeFirst upwards count as being in upgrade mode, that value included.
    // Exactly one entry is enabled, the one leading to the other mode.
    if (record->intf_type >= Iot::IntfType::UpgradeModeFirst)
        popNormalMode->setEnabled(true);
    else
        popUpdateMode->setEnabled(true);
}

void TfrmIntf::popUpdateModeClick()
{
    // Both menu entries end in the same request, which is given the module's record but no target
    // mode. Which entry can be chosen depends solely on lvIntfContextPopup.
    SwitchMode();
}

void TfrmIntf::popNormalModeClick()
{
    SwitchMode();
}

void TfrmIntf::SwitchMode()
{
    // Returns silently without a selection, since the menu entries are disabled in that case.
    Iot::SIntfSearch* record = RowModule(SelectedItem(lvIntf));
    if (!record)
        return;
    // Any answer other than yes, including closing the question, leaves the module alone.
    if (ShowMessageDlg(QStringLiteral("确认"), QStringLiteral("确定要切换模式么?(建议您记住切换模式前的模块类型)"),
                       mtConfirmation, mbYesNo, 0) != mrYes)
        return;
    Iot::CErrorMsg err;
    if (client->SwitchIntfMode(record, &err) != 0) {
        ShowError(err);
        return;
    }
    ShowMessageDlg(QStringLiteral("成功"), QStringLiteral("切换完成."), mtInformation, mbOK, 0);
    // Comes after the message and before the search. The record pointer must not be used beyond
    // the refresh, which replaces the list it points into.
    Tarn::FixedPause(kModePauseMs);
    RefreshIntf();
}

void TfrmIntf::tbUpdateInfClick()
{
    const Iot::SIntfSearch* found = SelectedModule();
    if (!found)
        return;
    // Only the address is needed later, for the upload URL, so it is copied out and the record is
    // not touched again.
    const int address = found->intf_addr;
    QString path;
    if (!PromptOpenFile(QString(), QStringLiteral("bin (*.bin)"), path))
        return;

    // The file is opened by its native path; its name without folders goes
    // into the body as the file system gives it.
    const std::string nativePath = QFile::encodeName(path).toStdString();
    // A path such as /data/fw.bin gives fw.bin; a path without a slash is used whole.
    const size_t slash = nativePath.find_last_of('/');
    const std::string baseName = slash == std::string::npos ? nativePath : nativePath.substr(slash + 1);
    // Shared with the upload task through its capture. Opening the file here reports an unreadable
    // one before the busy window appears.
    auto file = std::make_shared<Iot::CIntfFirmwareFile>();
    std::string error;
    if (!file->Open(nativePath, &error)) {
        ShowMessageDlg(QStringLiteral("错误"),
                       QStringLiteral("无法打开文件 \"%1\". %2").arg(path, QString::fromUtf8(error.c_str())), mtError,
                       mbOK, 0);
        return;
    }

    // The upload's own bound, which grows with the file, holds the command
    // in place of the action's deadline: the upload and the refresh after it.
    // The upload keeps the limits of the host's client.
    const Iot::SUploadLimits limits = client->UploadLimits();
    // Takes effect through its lifetime, not through later use: it has to stay a named variable up
    // to the end of the handler to cover the refresh as well. It is derived from the file, which
    // therefore has to be open already.
    const auto upload = Iot::IntfUploadBound(*file, limits);
    const std::string url = Iot::IntfUploadUrl(client->GetHost(), address);
    // The task captures everything by value or shared pointer, and so refers to nothing in the
    // window itself.
    const SWaitEvent result = TfrmWait::Run(
        [url, file, baseName, limits](TfrmWait* window) { UpdateIntfProc(window, url, *file, baseName, limits); },
        nullptr);
    // Closed before the result is examined, so success and failure both release the file.
    file->Close();
    // After a failed upload the list stays as it is. Only a successful one leads to a new search,
    // which reads the modules again.
    if (result.code != WaitDone) {
        ShowMessageDlg(QStringLiteral("错误"), result.text, mtInformation, mbOK, 0);
        return;
    }
    ShowMessageDlg(QStringLiteral("成功"), QStringLiteral("升级完成."), mtInformation, mbOK, 0);
    RefreshIntf();
}
