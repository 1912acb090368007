#include "MirlClientExe.h"

#include <QApplication>
#include <QColor>
#include <QDate>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QResizeEvent>
#include <QScreen>
#include <QTime>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <cstdio>
#include <cstring>
#include <memory>

#include "AccessPrompt.h"
#include "AddressText.h"
#include "ImageLists.h"
#include "StatusBar.h"
#include "ExeVersion.h"
#include "HandlerGuard.h"
#include "IpCheck.h"
#include "MessageDlg.h"
#include "GbkQt.h"
#include "GridLines.h"
#include "HostProbe.h"
#include "IotClient.h"
#include "formDevMain.h"
#include "formIP.h"
#include "formIntf.h"
#include "formWait.h"
#include "PpmHelper.h"
#include "ReportList.h"
#include "ShownText.h"

TfrmMain* frmMain = nullptr;

namespace {

// Colour of the tool bar and its panel (red 153, green 180, blue 209).
const QColor kToolBarColour(153, 180, 209);

// The user's long time format: hours, minutes and seconds as the regional
// settings write them, without the time zone that Qt's long format adds.
QString LongTimeFormat(const QLocale& locale)
{
    const QString format = locale.timeFormat(QLocale::LongFormat);
    QString result;
    bool quoted = false;
    for (QChar c : format) {
        if (c == QLatin1Char('\''))
            quoted = !quoted;
        if (!quoted && c == QLatin1Char('t'))
            continue;
        result += c;
    }
    return result.trimmed();
}

} // namespace

// ---- TfrmMain ------------------------------------------------------------------

QString TfrmMain::DesignedCaption()
{
    return QStringLiteral("TARN-HLX机房监控主机管理");
}

TfrmMain::TfrmMain(QWidget* owner) : QMainWindow(owner)
{
    frmMain = this;
    BuildImageLists();
    BuildLayout();

    PopupPainter = std::make_unique<CPpmHelper>(PopupMenu1);

    char version[64];
    std::memset(version, 0, sizeof version);
    GetExeFileVersion(version);
    ClientVersion = version;
    setWindowTitle(DesignedCaption() + QStringLiteral(" (版本:") + FromGbk(ClientVersion) + QStringLiteral(")"));

    // Centre of the desktop.
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect area = screen->availableGeometry();
        QRect frame = frameGeometry();
        move(area.center() - QPoint(frame.width() / 2, frame.height() / 2));
    }
    Timer1->start();
}

TfrmMain::~TfrmMain()
{
    Timer1->stop();
    PopupPainter.reset();
    HostRecords.clear();
    if (frmMain == this)
        frmMain = nullptr;
}

void TfrmMain::BuildImageLists()
{
    const TImageLists& lists = SharedImageLists();
    ImageListTool = lists.ImageListTool;
    ImageList20 = lists.ImageList20;
    ImageListPop = lists.ImageListPop;
    ImageListPageMain = lists.ImageListPageMain;
    ImageListArea = lists.ImageListArea;
    ImageListSts = lists.ImageListSts;
}

void TfrmMain::BuildLayout()
{
    QFont font(QStringLiteral("Tahoma"));
    font.setPixelSize(11);
    setFont(font);

    // Main menu: "文件" opens nothing; "帮助" holds "关于".
    MainMenu1 = menuBar();
    mnFile = MainMenu1->addMenu(QStringLiteral("文件"));
    mnHelp = MainMenu1->addMenu(QStringLiteral("帮助"));
    mnAbout = mnHelp->addAction(QStringLiteral("关于"));
    ConnectGuarded(mnAbout, &QAction::triggered, this, &TfrmMain::mnAboutClick);

    auto* central = new QWidget(this);
    auto* centralLayout = new QVBoxLayout(central);
    centralLayout->setContentsMargins(0, 0, 0, 0);
    centralLayout->setSpacing(0);
    setCentralWidget(central);
    // Like any form, the window may be made narrower than its tool bar.
    central->setMinimumSize(1, 1);

    // Panel1 with the tool bar, painted in the tool-bar colour.
    Panel1 = new QWidget(central);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setAutoFillBackground(true);
    QPalette pal = Panel1->palette();
    pal.setColor(QPalette::Window, kToolBarColour);
    pal.setColor(QPalette::Button, kToolBarColour);
    Panel1->setPalette(pal);
    auto* panel1Layout = new QHBoxLayout(Panel1);
    panel1Layout->setContentsMargins(0, 0, 0, 0);
    ToolBar1 = new QToolBar(Panel1);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setMovable(false);
    ToolBar1->setFloatable(false);
    ToolBar1->setIconSize(QSize(48, 48));
    ToolBar1->setAutoFillBackground(true);
    ToolBar1->setPalette(pal);
    // Dark captions on the light tool-bar colour (contrast about 9.8:1; the
    // application style's white captions belong on its dark tool bars).
    ToolBar1->setStyleSheet(QStringLiteral(
        "QToolBar#ToolBar1 { background: rgb(153,180,209); border: 0px; spacing: 0px; padding: 0px; margin: 0px; }"
        "QToolBar#ToolBar1 QToolButton { color: #000000; }"
        "QToolBar#ToolBar1 QToolButton:hover { background: #bed9f6; border: 1px solid #2f61ab; padding: 2px; }"));
    ToolBar1->setMinimumHeight(68);
    panel1Layout->addWidget(ToolBar1);
    centralLayout->addWidget(Panel1);

    auto separator = [this]() {
        auto* gap = new QWidget(ToolBar1);
        gap->setFixedSize(8, 68);
        return ToolBar1->addWidget(gap);
    };
    auto button = [this](const QString& caption, TToolPicture picture, void (TfrmMain::*handler)()) {
        auto* b = new QToolButton(ToolBar1);
        b->setText(caption);
        b->setIcon(ImageListTool.Icon(picture));
        b->setIconSize(QSize(48, 48));
        b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        b->setAutoRaise(true);
        b->setFixedSize(79, 68);
        ToolBar1->addWidget(b);
        ConnectGuarded(b, &QToolButton::clicked, this, handler);
        return b;
    };
    ToolButton10 = separator();
    btSearch = button(QStringLiteral("搜索主机"), ToolSearch, &TfrmMain::btSearchClick);
    btAdd = button(QStringLiteral("手工添加主机"), ToolAddHost, &TfrmMain::btAddClick);
    ToolButton2 = separator();
    tbSetIP = button(QStringLiteral("修改IP信息"), ToolIpSettings, &TfrmMain::tbSetIPClick);
    tbHDTime = button(QStringLiteral("启用硬件时钟"), ToolHwClock, &TfrmMain::tbHDTimeClick);
    tbTime = button(QStringLiteral("修改时间"), ToolTime, &TfrmMain::tbTimeClick);
    btMac = button(QStringLiteral("广播设置MAC"), ToolMac, &TfrmMain::btMacClick);
    tbIntf = button(QStringLiteral("模块管理"), ToolModules, &TfrmMain::tbIntfClick);
    tbResetDS = button(QStringLiteral("重置驱动服务"), ToolResetDriver, &TfrmMain::tbResetDSClick);
    btUpdate = button(QStringLiteral("在线升级"), ToolUpgrade, &TfrmMain::btUpdateClick);
    tbnLogin = button(QStringLiteral("进入主机"), ToolLogin, &TfrmMain::tbnLoginClick);
    // The buttons sit side by side, as designed (a style may ask for gaps).
    ToolBar1->layout()->setSpacing(0);

    // Panel2: Panel3 with the host list, and the status bar at the bottom.
    Panel2 = new QWidget(central);
    auto* panel2Layout = new QVBoxLayout(Panel2);
    panel2Layout->setContentsMargins(0, 0, 0, 0);
    panel2Layout->setSpacing(0);
    Panel3 = new QWidget(Panel2);
    auto* panel3Layout = new QVBoxLayout(Panel3);
    panel3Layout->setContentsMargins(0, 0, 0, 0);
    panel2Layout->addWidget(Panel3, 1);
    centralLayout->addWidget(Panel2, 1);

    // A report list: after "从列表中删除" no row is selected, so the next
    // command cannot reach a host that the operator did not choose.
    // "工作模式" takes the rest of the width.
    lvDevServer = new TReportList(
        Panel3,
        {{QStringLiteral("IP地址"), 120, kSampleIp, true},
         {QStringLiteral("主机类型"), 70, {QStringLiteral("HLX5100S")}},
         {QStringLiteral("版本"), 80, kSampleIp},
         {QStringLiteral("编译日期"), 120, {QStringLiteral("Dec 28 2024 20:48:58"), kSampleDateTime[0]}},
         {QStringLiteral("子网掩码"), 100, kSampleIp},
         {QStringLiteral("网关"), 100, kSampleIp},
         {QStringLiteral("MAC地址"), 130, kSampleMac},
         {QStringLiteral("工作模式"), kStretchColumn}});
    lvDevServer->setObjectName(QStringLiteral("lvDevServer"));
    lvDevServer->setIconSize(QSize(20, 20));
    SetGridLines(lvDevServer);
    lvDevServer->setContextMenuPolicy(Qt::CustomContextMenu);
    panel3Layout->addWidget(lvDevServer);
    ConnectRowOpen(lvDevServer, this, [this] { lvDevServerDblClick(); });

    StatusBar1 = new TStatusBar(Panel2);
    StatusBar1->AddPanel(400)->setText(QStringLiteral("准备就绪"));
    StatusBar1->AddPanel(50);
    panel2Layout->addWidget(StatusBar1);

    // Popup menu of the host list: every item always enabled.
    PopupMenu1 = new QMenu(this);
    auto popItem = [this](const QString& caption, TPopPicture picture, void (TfrmMain::*handler)()) {
        QAction* a = PopupMenu1->addAction(caption);
        if (picture != PopNone)
            a->setIcon(ImageListPop.Icon(picture));
        ConnectGuarded(a, &QAction::triggered, this, handler);
        return a;
    };
    popUpdateMode = popItem(QStringLiteral("切换到升级模式"), PopUpgradeMode, &TfrmMain::popUpdateModeClick);
    popNormalMode = popItem(QStringLiteral("切换到正常模式"), PopNormalMode, &TfrmMain::popNormalModeClick);
    popModRoomType = popItem(QStringLiteral("修改主机类型"), PopNone, &TfrmMain::popModRoomTypeClick);
    popDel = popItem(QStringLiteral("从列表中删除"), PopNone, &TfrmMain::popDelClick);
    popSetLogLevel = popItem(QStringLiteral("设置日志级别"), PopNone, &TfrmMain::popSetLogLevelClick);
    popReboot = popItem(QStringLiteral("重启主板"), PopNone, &TfrmMain::popRebootClick);
    popCloseRollPolling = popItem(QStringLiteral("关闭主动轮询"), PopNone, &TfrmMain::popCloseRollPollingClick);
    popOpenRollPolling = popItem(QStringLiteral("打开主动轮询"), PopNone, &TfrmMain::popOpenRollPollingClick);
    ConnectGuarded(lvDevServer, &QWidget::customContextMenuRequested, this,
                   [this](const QPoint& pos) { PopupMenu1->popup(lvDevServer->viewport()->mapToGlobal(pos)); });

    Timer1 = new QTimer(this);
    Timer1->setInterval(1000);
    ConnectGuarded(Timer1, &QTimer::timeout, this, &TfrmMain::Timer1Timer);

    // Client area 812 x 515 below the menu.
    resize(812, 515 + MainMenu1->sizeHint().height());
}

// ---- Rows ------------------------------------------------------------------------

QTreeWidgetItem* TfrmMain::SelectedRow() const
{
    return SelectedItem(lvDevServer);
}

int TfrmMain::RowIndex(const QTreeWidgetItem* row) const
{
    if (!row || row->treeWidget() != lvDevServer)
        return -1;
    const int index = lvDevServer->indexOfTopLevelItem(const_cast<QTreeWidgetItem*>(row));
    return index >= 0 && static_cast<std::size_t>(index) < HostRecords.size() ? index : -1;
}

Iot::SSearchInfo* TfrmMain::RowHost(const QTreeWidgetItem* row) const
{
    const int index = RowIndex(row);
    return index < 0 ? nullptr : HostRecords[static_cast<std::size_t>(index)].get();
}

Iot::SSearchInfo* TfrmMain::SelectedHost() const
{
    return RowHost(SelectedRow());
}

std::string TfrmMain::SelectedHostAddress() const
{
    const Iot::SSearchInfo* host = SelectedHost();
    return host ? Iot::IpToString(host->ip) : std::string();
}

void TfrmMain::SetRowWorkMode(QTreeWidgetItem* row, int workMode)
{
    if (!row)
        return;
    Iot::SSearchInfo* host = RowHost(row);
    if (!host)
        return;
    host->work_mode = static_cast<unsigned char>(workMode);
    ShowHostRow(row, *host);
}

void TfrmMain::SetRowHostType(QTreeWidgetItem* row, int roomType)
{
    if (!row)
        return;
    Iot::SSearchInfo* host = RowHost(row);
    if (!host)
        return;
    host->room_type = static_cast<unsigned char>(roomType);
    // A record too old to carry a host type shows none; now it has one.
    if (host->info_ver < 2)
        host->info_ver = 2;
    ShowHostRow(row, *host);
}

void TfrmMain::ShowHostRow(QTreeWidgetItem* row, const Iot::SSearchInfo& info) const
{
    row->setIcon(colIp, ImageList20.Icon(Picture20Host));
    row->setText(colHostType, ShownHostText(Iot::HostTypeText(info)));
    row->setText(colVersion, ShownHostText(Iot::IpToString(info.ver)));
    row->setText(colCompileTime, ShownHostText(Iot::CompileTimeText(info)));
    row->setText(colMask, ShownHostText(Iot::IpToString(info.mask)));
    row->setText(colGateway, ShownHostText(Iot::IpToString(info.gateway)));
    row->setText(colMac, ShownHostText(Iot::MacToString(info.mac)));
    row->setText(colWorkMode, ShownHostText(Iot::WorkModeText(info.work_mode)));
    row->setText(colIp, ShownHostText(Iot::IpToString(info.ip)));
}

void TfrmMain::FillHostList()
{
    lvDevServer->setUpdatesEnabled(false);
    lvDevServer->clear();
    for (const auto& record : HostRecords)
        ShowHostRow(new QTreeWidgetItem(lvDevServer), *record);
    lvDevServer->setUpdatesEnabled(true);
}

// ---- Search ------------------------------------------------------------------------

void SearchHostProc(TfrmWait* window, std::vector<Iot::SSearchInfo>& found)
{
    PostWaitEvent(window, WaitProgress, QStringLiteral("搜索主机中，请稍候..."));
    found.clear();
    Iot::CErrorMsg err;
    if (Iot::SearchHosts(&found, &err) != 0)
        PostWaitEvent(window, WaitFailed, ShownHostText(err.GetMsg(), kShownMessageChars));
    else
        PostWaitEvent(window, WaitDone, QString());
}

void TfrmMain::RefreshHostList()
{
    // The task owns the result with this function; it is read only after
    // the busy window has closed.
    auto found = std::make_shared<std::vector<Iot::SSearchInfo>>();
    SWaitEvent result = TfrmWait::Run([found](TfrmWait* window) { SearchHostProc(window, *found); }, nullptr);
    if (result.code != WaitDone) {
        ShowMessageDlg(QStringLiteral("错误"), result.text, mtInformation, mbOK, 0);
        return;
    }
    lvDevServer->clear(); // the rows refer to the records about to go
    HostRecords.clear();
    HostRecords.reserve(found->size());
    for (const Iot::SSearchInfo& info : *found)
        HostRecords.push_back(std::make_unique<Iot::SSearchInfo>(info));
    FillHostList();
}

void TfrmMain::btSearchClick()
{
    RefreshHostList();
}

void ShowNoHostSelected()
{
    ShowMessageDlg(QStringLiteral("操作提示"), QStringLiteral("请先选择要操作的主机."), mtInformation, mbOK, 0);
}

// ---- Broadcast commands ------------------------------------------------------------

void TfrmMain::tbSetIPClick()
{
    Iot::SSearchInfo* host = SelectedHost();
    if (!host)
        return;
    static const unsigned char zeroMac[6] = {};
    if (std::memcmp(host->mac, zeroMac, 6) == 0) {
        ShowMessageDlg(QStringLiteral("错误"), QStringLiteral("该主机的MAC地址未知."), mtInformation, mbOK, 0);
        return;
    }
    // The dialog gives mrOk only for an address that the host can take.
    TfrmIP dialog(this, host->ip, host->mask, host->gateway);
    if (dialog.ShowModal() != mrOk)
        return;
    Iot::SSearchInfo packet;
    std::memset(&packet, 0, sizeof packet);
    packet.ip = dialog.ip;
    packet.mask = dialog.mask;
    packet.gateway = dialog.gateway;
    std::memcpy(packet.mac, host->mac, 6);
    Iot::CErrorMsg err;
    if (Iot::SetHostIp(&packet, &err) != 0) {
        ShowMessageDlg(QStringLiteral("错误"), err.GetMsg(), mtInformation, mbOK, 0);
        return;
    }
    ShowMessageDlg(QStringLiteral("成功"), QStringLiteral("修改主机IP信息完成."), mtInformation, mbOK, 0);
    RefreshHostList();
}

void TfrmMain::btMacClick()
{
    if (ShowMessageDlg(QStringLiteral("警告"), QStringLiteral("局域网内所有主机都会收到设置Mac的指令，是否继续?"),
                       mtConfirmation, mbYesNo, 0) != mrYes)
        return;
    if (ShowMessageDlg(QStringLiteral("警告"),
                       QStringLiteral("为安全起见，强烈建议您用网线将电脑和主机直连起来！再进行操作，是否已经直连?"),
                       mtConfirmation, mbYesNo, 0) != mrYes)
        return;
    if (!PromptAccessCode())
        return;
    QString macText;
    if (!InputQuery(QStringLiteral("设置MAC地址"), QStringLiteral("格式：46:E4:88:E4:6F:DE"), macText))
        return;
    // Either case is read as it was typed: no case mapping may turn another
    // character into a hexadecimal digit.
    std::string gbk;
    unsigned char mac[6];
    if (!ToGbk(macText, gbk) || !Tarn::ReadMacAddress(gbk, mac)) {
        ShowMessageDlg(QStringLiteral("提示"), QStringLiteral("MAC地址格式错误"), mtInformation, mbOK, 0);
        return;
    }

    RefreshHostList();
    if (lvDevServer->topLevelItemCount() >= 2) {
        ShowMessageDlg(QStringLiteral("提示"), QStringLiteral("网络中有多台主机，请严格按照提示操作!"), mtInformation,
                       mbOK, 0);
        return;
    }
    Iot::CErrorMsg err;
    if (Iot::SetHostMac(mac, &err) != 0) {
        ShowMessageDlg(QStringLiteral("错误"), err.GetMsg(), mtInformation, mbOK, 0);
        return;
    }
    ShowMessageDlg(QStringLiteral("提示"), QStringLiteral("发送设置Mac地址的广播包完成，请检查是否修改成功."),
                   mtInformation, mbOK, 0);
    RefreshHostList();
}

// ---- Manual add --------------------------------------------------------------------

void TfrmMain::btAddClick()
{
    QString typed = QStringLiteral("127.0.0.1");
    std::string address;
    for (;;) {
        if (!InputQuery(QStringLiteral("添加主机"), QStringLiteral("请输入主机控制器的IP地址"), typed))
            return;
        std::string gbk;
        // The address is read once and used in its normal form from here on:
        // texts with empty, non-numeric or too large parts are asked again.
        if (ToGbk(typed, gbk) && IsValidIp(gbk) && Iot::StringToIp(gbk.c_str()) != 0) {
            address = Iot::IpToString(Iot::StringToIp(gbk.c_str()));
            break;
        }
        ShowMessageDlg(QStringLiteral("提示"), QStringLiteral("IP地址不合法，请重新输入."), mtInformation, mbOK, 0);
    }

    if (Rules::HostListed(HostRecords, address)) {
        ShowMessageDlg(QStringLiteral("提示"), FromGbk(address) + QStringLiteral(" 已经存在."), mtInformation, mbOK, 0);
        return;
    }

    auto info = std::make_unique<Iot::SSearchInfo>(Rules::UnansweredHostInfo(address));
    auto client = std::make_unique<Iot::CIotClient>(address);
    Iot::CErrorMsg err;
    Iot::SIpInfo ipInfo;
    Iot::SVerInfo verInfo;
    if (client->GetHostIpInfo(&ipInfo, &err) != 0 || client->GetHostVerInfo(&verInfo, &err) != 0) {
        ShowMessageDlg(QStringLiteral("错误"), err.GetMsg(), mtInformation, mbOK, 0);
    } else if (std::string fault; !Rules::HostInfoFromAnswers(ipInfo, verInfo, *info, fault)) {
        // A host whose own address or MAC cannot be read is not listed: its
        // row would send every later command elsewhere.
        ShowMessageDlg(QStringLiteral("错误"), QString::fromUtf8(fault), mtInformation, mbOK, 0);
        return;
    }

    lvDevServer->clear(); // the rows are rebuilt right below
    HostRecords.push_back(std::move(info));
    FillHostList();
}

// ---- Login and module list (their windows come with the host window) ------------------

void TfrmMain::tbnLoginClick()
{
    const Iot::SSearchInfo* host = SelectedHost();
    if (!host) {
        ShowNoHostSelected();
        return;
    }
    // The address comes from the row's record, not from its text.
    Iot::CIotClient* client = NewLoginClient(Iot::IpToString(host->ip));
    Iot::CErrorMsg err;
    std::unique_ptr<TfrmDevMain> window;
    // The host window owns the client from here on and deletes it with itself.
    if (client->Init(ClientVersion, &err) == 0)
        window.reset(new TfrmDevMain(nullptr, client));
    if (!window) {
        delete client;
        ShowMessage(ShownHostText(err.GetMsg(), kShownMessageChars));
        return;
    }
    window->ShowModal();
}

void TfrmMain::tbIntfClick()
{
    if (!SelectedRow()) {
        ShowNoHostSelected();
        return;
    }
    auto client = std::make_unique<Iot::CIotClient>(SelectedHostAddress());
    Iot::CErrorMsg err;
    std::unique_ptr<TfrmIntf> dialog;
    // The module list leaves the client alone; it goes after the list.
    if (client->Init(ClientVersion, &err) == 0)
        dialog = std::make_unique<TfrmIntf>(this, client.get());
    if (!dialog) {
        ShowError(err);
        return;
    }
    dialog->ShowModal();
    dialog.reset();
}

void TfrmMain::lvDevServerDblClick()
{
    if (SelectedRow())
        tbnLoginClick();
}

// ---- List, clock, about -------------------------------------------------------------

void TfrmMain::popDelClick()
{
    QTreeWidgetItem* row = SelectedRow();
    if (!row)
        return;
    // Row and record go together, so every later row still stands at its
    // record's index.
    const int index = RowIndex(row);
    delete row;
    if (index >= 0)
        HostRecords.erase(HostRecords.begin() + index);
}

void TfrmMain::Timer1Timer()
{
    // The program's locale: its date reads in the language of the window.
    QLocale locale;
    QDateTime now = QDateTime::currentDateTime();
    StatusBar1->Panels[1]->setText(locale.toString(now.date(), QLocale::ShortFormat) + QStringLiteral("  ") +
                                   locale.toString(now.time(), LongTimeFormat(locale)));
}

void TfrmMain::FormResize()
{
    StatusBar1->SetPanelWidth(0, frameGeometry().width() - 170);
}

void TfrmMain::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    FormResize();
}

void TfrmMain::mnAboutClick()
{
    char text[64];
    std::snprintf(text, sizeof text, "TarnClient compiled at %s %s", __DATE__, __TIME__);
    ShowMessageDlg(QStringLiteral("提示"), QString::fromLatin1(text), mtInformation, mbOK, 0);
}
