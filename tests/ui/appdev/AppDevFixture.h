// Shared set-up of the application-device suites: a fake host on its own
// loopback address (LoopbackRanges.h), a client with cached
// application-device types, the scripted prompt, and helpers to build the
// frame, read its tree and act on its nodes as the operator does.
#pragma once

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QStringList>
#include <QTreeWidget>
#include <QtTest/QTest>

#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "FakeHost.h"
#include "FakeUiLists.h"
#include "HandlerGuard.h"
#include "HostFixture.h"
#include "IotClient.h"
#include "JsonOut.h"
#include "LimitedEdit.h"
#include "ScriptedPrompt.h"
#include "ReportList.h"
#include "TreeNodes.h"
#include "formIotDev.h"
#include "frameDevUi.h"
#include "frameDevUiInfo.h"

using FakeHost::Gbk;

// A live view that counts its instances, for the docking tests. It reads
// its device record when it goes, as a view may: under ASan a record freed
// before its view is a failure.
class CTestView : public TfrmIotDev {
public:
    CTestView() { ++alive; }
    ~CTestView() override
    {
        --alive;
        if (UiDev() != nullptr)
            lastDeviceId = UiDev()->ui_dev_id;
    }
    static inline int alive = 0;
    static inline int made = 0;
    static inline int lastDeviceId = 0;
};

// One name typed into a name prompt and what follows it: the information
// box `message` with nothing sent, or (no message) the name sent as the GBK
// text `sent`.
struct SNameCase {
    const char* name;
    QString typed;
    QString message;
    std::string sent;
};

class AppDevFixture : public THostFixture<> {
protected:
    AppDevFixture() : THostFixture(Loopback::kUiAppDev) { }

    void SetUp() override
    {
        // The counts of made views belong to this test.
        CTestView::made = 0;
        CTestView::lastDeviceId = 0;
        THostFixture::SetUp();
        if (HasFatalFailure())
            return;
        // The cached types of the login (request 300).
        struct SType {
            int id;
            const char* name;
            int devType;
        };
        const SType types[] = {{1, "温湿度", 32}, {2, "UPS", 34}, {3, "门禁", 33}};
        for (const SType& type : types) {
            Iot::SDefUiDevTypeDB& record = client->GetUiDevTypeList().emplace_back();
            record.ui_dev_type = type.id;
            record.ui_dev_type_name = Gbk(type.name);
            record.dev_type = type.devType;
        }
        // The frame docks test views unless a test asks for the real ones;
        // each test counts the views made from none.
        CTestView::made = 0;
        UseTestViews();
    }

    void TearDown() override
    {
        frame.reset();
        testViews.reset();
        THostFixture::TearDown();
    }

    FakeHost::SUiLists& Lists() { return host->State<FakeHost::SUiLists>(); }

    // Areas and devices of the host, set before the frame is built.
    void SetTables(std::vector<FakeHost::SAreaRow> areas, std::vector<FakeHost::SUiDevRow> devices)
    {
        auto lock = host->Lock();
        Lists().areas = std::move(areas);
        Lists().uiDevs = std::move(devices);
    }

    // A small room: root "总部" (1) with device "温湿度甲" (11) and area
    // "一号机房" (2), which holds "UPS乙" (12).
    void SetSmallRoom()
    {
        SetTables({{1, Gbk("总部"), -1}, {2, Gbk("一号机房"), 1}},
                  {{11, 1, Gbk("温湿度甲"), 1, 101}, {12, 2, Gbk("UPS乙"), 2, 102}});
    }

    void MakeFrame()
    {
        frame = std::make_unique<TfrmeDevUiInfo>(nullptr, client.get());
        frame->resize(960, 520);
        frame->show();
        QApplication::processEvents();
    }

    // Live views made by the frame are test views (CTestView), none for
    // dev_type 33 and 0 as the real factory.
    void UseTestViews()
    {
        testViews.reset();
        testViews.emplace([](int devType, Iot::CIotClient* c, Iot::SResDevUiDB* device, QObject*) {
            if (devType == 33 || devType == 0)
                return static_cast<TfrmIotDev*>(nullptr);
            auto* view = new CTestView;
            ++CTestView::made;
            view->SetClient(c);
            view->SetUiDev(device);
            return static_cast<TfrmIotDev*>(view);
        });
    }
    // The frame makes its views with the product's factory.
    void UseRealViews() { testViews.reset(); }

    // "text" of every node, depth first, children indented by two blanks.
    QStringList Outline() const
    {
        QStringList lines;
        ForEachTreeNode(frame->tvDevUi, [&](QTreeWidgetItem* node) {
            int depth = 0;
            for (QTreeWidgetItem* p = node->parent(); p; p = p->parent())
                ++depth;
            lines << QString(depth * 2, QLatin1Char(' ')) + node->text(0);
        });
        return lines;
    }

    QTreeWidgetItem* Node(const QString& text) const
    {
        QTreeWidgetItem* found = nullptr;
        ForEachTreeNode(frame->tvDevUi, [&](QTreeWidgetItem* node) {
            if (!found && node->text(0) == text)
                found = node;
        });
        return found;
    }

    // Selects a node as a click does (the selection handling runs).
    void Select(QTreeWidgetItem* node) { SelectItem(frame->tvDevUi, node); }

    // A right click on the node (null: on the empty space below the
    // nodes): the context menu event that reaches the tree. Returns true
    // when the menu opened (it is closed again before returning).
    bool RightClick(QTreeWidgetItem* node)
    {
        QTreeWidget* tree = frame->tvDevUi;
        QApplication::processEvents(); // the tree as the operator sees it
        QPoint pos;
        if (node != nullptr) {
            tree->scrollToItem(node);
            // On the node's picture: the column may be far wider than the tree.
            const QRect rect = tree->visualItemRect(node);
            pos = QPoint(rect.left() + 10, rect.center().y());
        } else {
            pos = QPoint(10, tree->viewport()->height() - 3);
        }
        QTest::mousePress(tree->viewport(), Qt::RightButton, {}, pos);
        QTest::mouseRelease(tree->viewport(), Qt::RightButton, {}, pos);
        QContextMenuEvent event(QContextMenuEvent::Mouse, pos, tree->viewport()->mapToGlobal(pos));
        QApplication::sendEvent(tree->viewport(), &event);
        const bool opened = frame->PopupMenu1->isVisible();
        frame->PopupMenu1->hide();
        return opened;
    }

    // The operator's command from the tree's menu on the node `text`: a
    // right click on the node, then the command; the log is emptied in
    // between.
    void OnNode(const char* text, void (TfrmeDevUiInfo::*command)())
    {
        QTreeWidgetItem* node = Node(QString::fromUtf8(text));
        ASSERT_NE(node, nullptr) << text;
        ASSERT_TRUE(RightClick(node));
        host->ClearLog();
        RunGuarded([&] { (frame.get()->*command)(); });
    }

    // After a name was typed: without a `message`, request `number` alone
    // was sent and no box shown; with one, nothing was sent and that one
    // information box shown (SNameCase).
    void ExpectSentOrRefused(const QString& message, int number) const
    {
        if (message.isEmpty()) {
            EXPECT_EQ(Numbers(), (std::vector<int32_t>{number}));
            EXPECT_TRUE(Boxes().empty());
        } else {
            EXPECT_TRUE(host->Log().empty());
            ASSERT_EQ(Boxes().size(), 1u);
            EXPECT_EQ(Boxes()[0], std::make_tuple(message, int(mtInformation), TMsgDlgButtons(mbOK)));
        }
    }

    // Captions of the enabled items of the tree's menu.
    QStringList EnabledItems() const
    {
        QStringList captions;
        for (QAction* action : frame->PopupMenu1->actions()) {
            if (action->isEnabled())
                captions << action->text();
        }
        return captions;
    }

    // The message boxes shown, as (text, type, buttons).
    std::vector<std::tuple<QString, int, TMsgDlgButtons>> Boxes() const
    {
        std::vector<std::tuple<QString, int, TMsgDlgButtons>> boxes;
        for (const auto& record : prompt.Records()) {
            if (record.kind == CScriptedPrompt::Kind::MessageBox)
                boxes.emplace_back(record.text, record.type, record.buttons);
        }
        return boxes;
    }

    std::optional<CScopedDevViewFactory> testViews;
    std::unique_ptr<TfrmeDevUiInfo> frame;
};
