// Shared set-up of the look suites: the application's own style, font and
// palette, a fake host on the suite's loopback range filled with the
// sample machine room, and a client logged in to it. LAN operations are
// pointed at the loopback address, never broadcast.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QHeaderView>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QStyledItemDelegate>
#include <QTreeWidget>

#include <optional>
#include <string>

#include "AccessCode.h"
#include "FakeSample.h"
#include "HostFixture.h"
#include "Lan.h"
#include "LoopbackRanges.h"
#include "SapphireKamri.h"

class LookFixture : public THostFixture<> {
protected:
    LookFixture() : THostFixture(Loopback::kUiLook) { }

    void SetUp() override
    {
        Iot::SLanOptions lan;
        lan.destination = "127.0.0.1";
        lan.silenceMs = 50;
        lan.macPauseMs = 0;
        lanScope.emplace(lan);
        noCode.emplace("/nonexistent/tarn-look-access-code");
        ApplySapphireKamri(*qApp);
        THostFixture::SetUp();
        if (HasFatalFailure())
            return;
        FakeHost::FillSampleHost(*host);
        ASSERT_TRUE(LogIn(*client));
    }
    // Another client, logged in (for windows that own their client).
    std::unique_ptr<Iot::CIotClient> NewLoggedInClient() const
    {
        auto other = NewClient();
        EXPECT_TRUE(LogIn(*other));
        return other;
    }
    void TearDown() override
    {
        THostFixture::TearDown();
        noCode.reset();
        lanScope.reset();
    }
    std::optional<Iot::CScopedLanOptions> lanScope;
    std::optional<Tarn::CScopedAccessCodePath> noCode;
};

// How wide the text of a cell is drawn and how wide the room for it is:
// the item view draws a text elided when it is wider than the room.
struct SCellRoom {
    int text = 0;
    int room = 0;
};

class CCellProbe : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::initStyleOption;
};

// The style option the view draws the cell of `index` with, and the part
// of the cell (viewport coordinates) where its text goes.
struct SCellText {
    QStyleOptionViewItem option;
    QRect rect;
};

inline SCellText CellText(const QTreeWidget* list, const QModelIndex& index)
{
    CCellProbe probe;
    QStyleOptionViewItem option;
    option.initFrom(list);
    option.widget = list;
    option.font = list->font();
    option.fontMetrics = QFontMetrics(option.font);
    const QSize icons = list->iconSize();
    const int side = list->style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, list);
    option.decorationSize = icons.isValid() ? icons : QSize(side, side);
    option.rect = list->visualRect(index);
    probe.initStyleOption(&option, index);
    const QRect textRect = list->style()->subElementRect(QStyle::SE_ItemViewItemText, &option, list);
    return {option, textRect};
}

inline SCellRoom CellRoom(const QTreeWidget* list, const QModelIndex& index)
{
    const SCellText cell = CellText(list, index);
    const int margin = list->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, list) + 1;
    SCellRoom room;
    room.text = QFontMetrics(cell.option.font).horizontalAdvance(cell.option.text);
    room.room = cell.rect.width() - 2 * margin;
    return room;
}
