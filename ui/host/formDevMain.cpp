/*
 * Hosts one logged-in client in a tabbed window and keeps a single module, device or alarm frame
 * alive at a time. A tab change runs pageMainChange, which filters out repeats and lets
 * ShowPageFrame free the old frame and build the one for the current sheet. Resizing the page
 * control feeds a new common tab width to its tab bar. The frames are handed the window's client,
 * so they have to be gone before it is deleted. The functions at the end create the client of a
 * login through a replaceable maker.
 */
#include "formDevMain.h"

#include <QFont>
#include <QKeyEvent>
#include <QResizeEvent>
#include <QVBoxLayout>

#include "DialogPlace.h"
#include "HandlerGuard.h"
#include "GbkQt.h"
#include "ImageLists.h"
#include "Prompt.h"
#include "ShownText.h"
#include "frameAlarm.h"
#include "frameDevUiInfo.h"
#include "frameIntf.h"

namespace {

TLoginClientMaker& LoginClientMaker()
{
    // Being local to the function, the maker is constructed on first use, so callers do not depend
    // on the initialisation order of globals. It starts empty.
    static TLoginClientMaker maker;
    return maker;
}

// A sheet of the page control: the frame placed on it fills it.
QWidget* NewSheet(QTabWidget* pages, const QString& name, const QString& caption, TPagePicture picture)
{
    auto* sheet = new QWidget(pages);
    sheet->setObjectName(name);
    // PlaceOnSheet relies on this layout being there.
    auto* layout = new QVBoxLayout(sheet);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    pages->addTab(sheet, SharedImageLists().ImageListPageMain.Icon(picture), caption);
    return sheet;
}

// Places `frame` on `sheet`, filling it.
void PlaceOnSheet(QWidget* frame, QWidget* sheet)
{
    // Adding the frame to the layout makes the sheet its parent in place of the window. The
    // explicit show is needed because a child added to an already visible parent stays hidden.
    sheet->layout()->addWidget(frame);
    frame->show();
}

} // namespace

// ---- Page control ----------------------------------------------------------------

void TFixedWidthTabBar::SetTabWidth(int width)
{
    if (width == tabWidth)
        return;
    tabWidth = width;
    // Lays the tabs out again with the new width.
    setElideMode(elideMode());
    updateGeometry();
}

QSize TFixedWidthTabBar::tabSizeHint(int index) const
{
    QSize size = QTabBar::tabSizeHint(index);
    if (tabWidth > 0)
        size.setWidth(tabWidth);
    return size;
}

QSize TFixedWidthTabBar::minimumTabSizeHint(int index) const
{
    // Keeps the bar from squeezing tabs below the fixed width when elision is on.
    return tabSizeHint(index);
}

TPageControl::TPageControl(QWidget* parent) : QTabWidget(parent), bar(new TFixedWidthTabBar(this))
{
    bar->setElideMode(Qt::ElideRight);
    // Qt requires the bar to be replaced before the first tab is added.
    setTabBar(bar);
}

void TPageControl::resizeEvent(QResizeEvent* event)
{
    // The hook runs first, so the base class lays the bar out with the tab width that fits the new
    // size.
    if (OnResize)
        OnResize();
    QTabWidget::resizeEvent(event);
}

// ---- Window ----------------------------------------------------------------------

TfrmDevMain::TfrmDevMain(QWidget* owner, Iot::CIotClient* client) : QDialog(owner), client(client)
{
    SetUpDialog(this,
                {.name = "frmDevMain",
                 .caption = QStringLiteral("监控服务系统"),
                 .size = {994, 552},
                 .font = TDialogFont::Tahoma});

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    pageMain = new TPageControl(this);
    pageMain->setObjectName(QStringLiteral("pageMain"));
    pageMain->setIconSize(QSize(24, 24));
    layout->addWidget(pageMain);
    sheetIntf = NewSheet(pageMain, QStringLiteral("sheetIntf"), QStringLiteral("原始设备"), PageRawDevices);
    sheetDevUiInfo = NewSheet(pageMain, QStringLiteral("sheetDevUiInfo"), QStringLiteral("应用设备"), PageAppDevices);
    sheetAlarm = NewSheet(pageMain, QStringLiteral("sheetAlarm"), QStringLiteral("告警管理"), PageAlarms);
    pageMain->setCurrentWidget(sheetIntf);
    // The layout has not run yet, so the control gets its width here for the first pageMainResize.
    pageMain->resize(size());
    pageMain->OnResize = [this] { pageMainResize(); };
    pageMainResize();
    // Connected only after the sheets exist and one is current, so building the tabs triggers no
    // frame. The first frame comes from the direct call below.
    ConnectGuarded(pageMain, &QTabWidget::currentChanged, this, &TfrmDevMain::pageMainChange);

    // The module frame loads while the window is built (request 202), then
    // the caption asks for the database version (request 522), within the
    // action that opens the window.
    pageMainChange();
    setWindowTitle(QStringLiteral("主机[") + FromGbk(client ? client->GetHost() : "") + QStringLiteral("]"));
    if (client != nullptr) {
        std::string version;
        Iot::CErrorMsg error;
        // If the request fails, the caption simply stays with the host name.
        if (client->GetDbVersion(&version, &error) == 0)
            setWindowTitle(windowTitle() + QStringLiteral("   数据库版本：") + ShownHostText(version));
    }
}

// Qt deletes child widgets only after this body has run, which would be too late for a frame that
// uses the client.
TfrmDevMain::~TfrmDevMain()
{
    // The frame goes before the client it was given.
    FreePageFrames();
    delete client;
    client = nullptr;
}

int TfrmDevMain::ShowModal()
{
    if (parentWidget() == nullptr)
        CentreOnOwnerForm(this, ShownMainWindow());
    return ExecModal(this);
}

void TfrmDevMain::keyPressEvent(QKeyEvent* event)
{
    // QDialog would reject the dialog on a plain Escape, so the key is consumed here.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TfrmDevMain::pageMainChange()
{
    QWidget* sheet = pageMain->currentWidget();
    // activeSheet starts as null, so the first call gets past this test and builds a frame.
    if (sheet == activeSheet)
        return;
    activeSheet = sheet;
    ShowPageFrame();
}

void TfrmDevMain::pageMainResize()
{
    const int pages = pageMain->count();
    // Guards the division. A width of 994 with three tabs gives (994 - 6) / 3 = 329 pixels each.
    if (pages > 0)
        pageMain->FixedTabBar()->SetTabWidth((pageMain->width() - 6) / pages);
}

void TfrmDevMain::ShowPageFrame()
{
    FreePageFrames();
    QWidget* sheet = pageMain->currentWidget();
    // Each frame loads what it shows in its constructor, before it is placed.
    if (sheet == sheetIntf) {
        frmeIntf = new TfrmeIntf(this, client);
        PlaceOnSheet(frmeIntf, sheetIntf);
    } else if (sheet == sheetDevUiInfo) {
        frmeDevUiInfo = new TfrmeDevUiInfo(this, client);
        PlaceOnSheet(frmeDevUiInfo, sheetDevUiInfo);
    } else if (sheet == sheetAlarm) {
        frmeAlarm = new TfrmeAlarm(this, client);
        PlaceOnSheet(frmeAlarm, sheetAlarm);
    }
}

void TfrmDevMain::FreePageFrames()
{
    // Clearing each pointer after its delete makes repeated calls harmless, as deleting null does
    // nothing.
    delete frmeIntf;
    frmeIntf = nullptr;
    delete frmeDevUiInfo;
    frmeDevUiInfo = nullptr;
    delete frmeAlarm;
    frmeAlarm = nullptr;
}

// ---- Login client ------------------------------------------------------------------

Iot::CIotClient* NewLoginClient(const std::string& host)
{
    if (const TLoginClientMaker& maker = LoginClientMaker())
        return maker(host);
    return new Iot::CIotClient(host);
}

TLoginClientMaker SetLoginClientMaker(TLoginClientMaker maker)
{
    // The moved-from maker has an unspecified value until the next line assigns it. Returning the
    // old one lets the caller put it back.
    TLoginClientMaker previous = std::move(LoginClientMaker());
    LoginClientMaker() = std::move(maker);
    return previous;
}
