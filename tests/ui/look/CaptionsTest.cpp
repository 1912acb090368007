// Every tool-bar caption and tab caption of the program is readable: a
// contrast of at least 4.5:1 against what it is drawn on, also under the
// pointer and on the selected tab.
#include <QApplication>
#include <QEnterEvent>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include <functional>
#include <memory>

#include "Contrast.h"
#include "LookFixture.h"
#include "MirlClientExe.h"
#include "formDevMain.h"
#include "formIntf.h"
#include "frameDevUiInfo.h"

namespace {

using Captions = LookFixture;

constexpr double kReadable = 4.5;

void Hover(QWidget* w, bool on)
{
    if (on) {
        QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
        QApplication::sendEvent(w, &enter);
    } else {
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(w, &leave);
    }
    w->setAttribute(Qt::WA_UnderMouse, on);
}

// The captions of every tool button on a tool bar of `window`, under its
// picture, with and without the pointer on the button.
void ExpectToolBarsReadable(QWidget* window)
{
    const QList<QToolBar*> bars = window->findChildren<QToolBar*>();
    ASSERT_FALSE(bars.isEmpty());
    for (QToolBar* bar : bars) {
        const QList<QToolButton*> buttons = bar->findChildren<QToolButton*>();
        for (QToolButton* b : buttons) {
            if (b->text().isEmpty() || !b->isVisible() || b->toolButtonStyle() == Qt::ToolButtonIconOnly)
                continue;
            SCOPED_TRACE(b->text().toStdString());
            const int top = b->toolButtonStyle() == Qt::ToolButtonTextUnderIcon ? b->iconSize().height() + 4 : 2;
            const QRect caption(4, top, b->width() - 8, b->height() - top - 2);
            EXPECT_GE(CaptionContrast(b->grab().toImage(), caption), kReadable);
            Hover(b, true);
            EXPECT_GE(CaptionContrast(b->grab().toImage(), caption), kReadable) << "under the pointer";
            Hover(b, false);
        }
    }
}

// The caption of every tab of every tab bar of `window`, selected or not.
void ExpectTabsReadable(QWidget* window)
{
    const QList<QTabBar*> bars = window->findChildren<QTabBar*>();
    ASSERT_FALSE(bars.isEmpty());
    for (QTabBar* bar : bars) {
        if (!bar->isVisible())
            continue;
        const QFontMetrics metrics(bar->font());
        for (int selected = 0; selected < bar->count(); ++selected) {
            bar->setCurrentIndex(selected);
            const QImage image = bar->grab().toImage();
            for (int i = 0; i < bar->count(); ++i) {
                SCOPED_TRACE(bar->tabText(i).toStdString() + (i == selected ? " (selected)" : ""));
                // The caption is the right part of the centred picture and text.
                const QRect tab = bar->tabRect(i);
                const int textWidth = std::min(metrics.horizontalAdvance(bar->tabText(i)), tab.width() - 8);
                const int iconWidth = bar->tabIcon(i).isNull() ? 0 : bar->iconSize().width() + 4;
                const int left = tab.center().x() - (textWidth + iconWidth) / 2 + iconWidth;
                const QRect caption(left, tab.center().y() - metrics.height() / 2, textWidth, metrics.height());
                EXPECT_GE(CaptionContrast(image, caption), kReadable);
            }
        }
    }
}

} // namespace

TEST_F(Captions, ToolBarsAreReadable)
{
    const std::vector<std::pair<const char*, std::function<std::unique_ptr<QWidget>()>>> windows = {
        {"host list", [] { return std::make_unique<TfrmMain>(); }},
        {"module list", [this] { return std::make_unique<TfrmIntf>(nullptr, client.get()); }},
    };
    for (const auto& [name, open] : windows) {
        SCOPED_TRACE(name);
        std::unique_ptr<QWidget> window = open();
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        ExpectToolBarsReadable(window.get());
    }
}

TEST_F(Captions, TabsAreReadable)
{
    const std::vector<std::pair<const char*, std::function<std::unique_ptr<QWidget>()>>> windows = {
        {"host window", [this] { return std::make_unique<TfrmDevMain>(nullptr, NewLoggedInClient().release()); }},
        {"application devices", [this] { return std::make_unique<TfrmeDevUiInfo>(nullptr, client.get()); }},
    };
    for (const auto& [name, open] : windows) {
        SCOPED_TRACE(name);
        std::unique_ptr<QWidget> window = open();
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        ExpectTabsReadable(window.get());
    }
}
