// The working window of one logged-in host: its caption names the host and
// its database version, and three tabs hold the module frame, the
// application-device frame and the alarm frame. Only the frame of the
// active tab exists; it is built when its tab becomes active and destroyed
// when another tab is chosen.
//
// The window takes over the client of the login and deletes it with itself:
//   std::unique_ptr<TfrmDevMain> window(new TfrmDevMain(nullptr, client));
//   window->ShowModal();          // closed through its title bar
#pragma once

#include <QDialog>
#include <QTabBar>
#include <QTabWidget>
#include <functional>
#include <string>

#include "IotClient.h"
#include "ScopedSeam.h"

class TfrmeIntf;
class TfrmeDevUiInfo;
class TfrmeAlarm;

// A tab bar whose tabs all have one width (0: the style's own widths).
class TFixedWidthTabBar : public QTabBar {
public:
    using QTabBar::QTabBar;
    void SetTabWidth(int width);

protected:
    QSize tabSizeHint(int index) const override;
    QSize minimumTabSizeHint(int index) const override;

private:
    int tabWidth = 0;
};

// The page control of the window: tabs of one width, and a hook that runs
// whenever the control is resized.
class TPageControl : public QTabWidget {
public:
    explicit TPageControl(QWidget* parent);
    TFixedWidthTabBar* FixedTabBar() const { return bar; }
    std::function<void()> OnResize;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    TFixedWidthTabBar* bar;
};

class TfrmDevMain : public QDialog {
    Q_OBJECT
public:
    // `client` has run its login sequence; the window owns it from now on.
    // `owner` may be null (the host list passes none).
    TfrmDevMain(QWidget* owner, Iot::CIotClient* client);
    ~TfrmDevMain() override;

    // Shows the window modally, centred on the main window; mrCancel once
    // it was closed.
    int ShowModal();

    Iot::CIotClient* Client() const { return client; }

    // ---- Layout -----------------------------------------------------------
    TPageControl* pageMain = nullptr;
    QWidget* sheetIntf = nullptr; // "原始设备"
    QWidget* sheetDevUiInfo = nullptr; // "应用设备"
    QWidget* sheetAlarm = nullptr; // "告警管理"

    // The frame of the active tab; at most one is set.
    TfrmeIntf* frmeIntf = nullptr;
    TfrmeDevUiInfo* frmeDevUiInfo = nullptr;
    TfrmeAlarm* frmeAlarm = nullptr;

public slots:
    void pageMainChange();
    void pageMainResize();
    void ShowPageFrame();
    void FreePageFrames();

protected:
    // Escape does not close the window: it is closed through its title bar.
    void keyPressEvent(QKeyEvent* event) override;

private:
    Iot::CIotClient* client;
    QWidget* activeSheet = nullptr; // the sheet whose frame was built last
};

// The client that the login makes for a host address: `new
// Iot::CIotClient(host)` unless a maker was set (tests watch the client's
// life with a maker of their own). The caller owns the result.
using TLoginClientMaker = std::function<Iot::CIotClient*(const std::string& host)>;
Iot::CIotClient* NewLoginClient(const std::string& host);
// Sets the maker (empty: the plain client); returns the previous one.
TLoginClientMaker SetLoginClientMaker(TLoginClientMaker maker);
using CScopedLoginClientMaker = Tarn::CScopedSeam<&SetLoginClientMaker>;
