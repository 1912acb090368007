// Every window and dialog of the program rendered at the program's style
// and font with the sample machine room: no child sticks out of its
// parent, no label is narrower than its text, no two visible siblings
// overlap. With TARN_LOOK_DIR set, the pictures are written there as PNG
// files for a person to look at.
#include <QAbstractScrollArea>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <QVBoxLayout>

#include <functional>
#include <memory>

#include "JsonOut.h"
#include "LookFixture.h"
#include "MirlClientExe.h"
#include "Openers.h"
#include "formAI.h"
#include "formAddUiDev.h"
#include "formAiTrans.h"
#include "formAlarmCond.h"
#include "formBitRate.h"
#include "formDevMain.h"
#include "formDiTrans.h"
#include "formIP.h"
#include "formInstallDev.h"
#include "formIntf.h"
#include "formIntfTime.h"
#include "formPlace.h"
#include "formSN.h"
#include "formSearchIntf.h"
#include "formSelectAction.h"
#include "formTime.h"
#include "formUiDevByDev.h"
#include "formUiPropCfg.h"
#include "formUpdate.h"

namespace {

using Windows = LookFixture;

bool Shown(const QWidget* w)
{
    return w->isVisibleTo(w->window()) && !w->isWindow();
}

// Widgets that scroll or stack their children are not examined inside.
bool ClipsChildren(const QWidget* w)
{
    return qobject_cast<const QAbstractScrollArea*>(w) != nullptr;
}

void ExpectTidy(const QWidget* parent, const std::string& path)
{
    const QRect inside(QPoint(0, 0), parent->size());
    std::vector<const QWidget*> children;
    for (QObject* object : parent->children()) {
        auto* child = qobject_cast<QWidget*>(object);
        if (child == nullptr || !Shown(child) || child->width() <= 0 || child->height() <= 0)
            continue;
        children.push_back(child);
        const std::string name = path + "/" +
            (child->objectName().isEmpty() ? std::string(child->metaObject()->className())
                                           : child->objectName().toStdString());
        EXPECT_TRUE(inside.contains(child->geometry()))
            << name << " at " << child->x() << "," << child->y() << " " << child->width() << "x" << child->height()
            << " sticks out of " << parent->width() << "x" << parent->height();
        if (auto* label = qobject_cast<const QLabel*>(child); label && !label->wordWrap() && label->pixmap().isNull()) {
            const int needed = QFontMetrics(label->font()).horizontalAdvance(label->text()) +
                label->contentsMargins().left() + label->contentsMargins().right() + 2 * label->margin();
            if (label->textFormat() != Qt::RichText && !label->text().contains(QLatin1Char('<'))) {
                EXPECT_LE(needed, label->width() + 1) << name << " cuts \"" << label->text().toStdString() << "\"";
            }
        }
        if (auto* button = qobject_cast<const QAbstractButton*>(child); button && !button->text().isEmpty()) {
            // (The text alone: the style's padding may give way.)
            EXPECT_LE(QFontMetrics(button->font()).horizontalAdvance(button->text()), button->width() - 2)
                << name << " cuts \"" << button->text().toStdString() << "\"";
        }
        if (!ClipsChildren(child))
            ExpectTidy(child, name);
    }
    for (std::size_t i = 0; i < children.size(); ++i) {
        for (std::size_t j = i + 1; j < children.size(); ++j) {
            const QRect overlap = children[i]->geometry() & children[j]->geometry();
            EXPECT_TRUE(overlap.isEmpty())
                << path << ": " << children[i]->objectName().toStdString() << " ("
                << children[i]->metaObject()->className() << ") and " << children[j]->objectName().toStdString() << " ("
                << children[j]->metaObject()->className() << ") overlap";
        }
    }
}

void Look(QWidget* window, const QString& name)
{
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    QTest::qWait(0);
    const QString dir = qEnvironmentVariable("TARN_LOOK_DIR");
    if (!dir.isEmpty()) {
        QDir().mkpath(dir);
        window->grab().save(dir + QLatin1Char('/') + name + QStringLiteral(".png"));
    }
    ExpectTidy(window, name.toStdString());
}

} // namespace

TEST_F(Windows, EveryWindowIsTidy)
{
    using W = std::unique_ptr<QWidget>;
    Iot::SUiProp prop;
    prop.ui_dev_id = 1;
    prop.ui_prop_id = 0;
    prop.ui_prop_name = FakeHost::Gbk("温度");
    prop.prop_type = "r";
    prop.units = FakeHost::Gbk("℃");
    Iot::SResDevUiPropDB settings;
    settings.ui_dev_id = 1;
    settings.ui_prop_id = 0;
    settings.ui_prop_name = FakeHost::Gbk("温度");
    settings.alarm_cond = 1;
    settings.alarm_value = "35";
    Iot::SResIntfDB serial;
    serial.intf_id = 2;
    serial.intf_type = 3;
    serial.intf_addr = 2;
    serial.intf_sn = 1002;
    Iot::SAddLinkUi link;
    link.SetUiDevId(1);
    link.SetUiPropId(0);
    const std::vector<std::pair<const char*, std::function<W()>>> windows = {
        {"host-list", [] { return std::make_unique<TfrmMain>(); }},
        {"module-list", [&] { return std::make_unique<TfrmIntf>(nullptr, client.get()); }},
        {"module-search", [&] { return std::make_unique<TfrmSearchIntf>(nullptr, client.get()); }},
        {"module-time", [&] { return std::make_unique<TfrmIntfTime>(nullptr, client.get(), serial); }},
        {"module-bit-rate", [&] { return std::make_unique<TfrmBitRate>(nullptr, client.get(), serial, 0); }},
        {"module-sn", [] { return std::make_unique<TfrmSN>(nullptr); }},
        {"install-device", [&] { return std::make_unique<TfrmInstallDev>(nullptr, client.get(), 3); }},
        {"device-properties", [&] { return OpenDevInfo(client.get(), 1, 32); }},
        {"device-app-devices", [&] { return std::make_unique<TfrmUiDevByDev>(nullptr, client.get(), 1); }},
        {"add-app-device", [&] { return std::make_unique<TfrmAddUiDev>(nullptr, client.get()); }},
        {"prop-config", [&] { return std::make_unique<TfrmUiPropCfg>(nullptr, &prop); }},
        {"alarm-condition", [&] { return std::make_unique<TfrmAlarmCond>(nullptr, client.get(), &settings); }},
        {"ai-transform", [&] { return std::make_unique<TfrmAiTrans>(nullptr, client.get(), 6); }},
        {"di-transform", [&] { return std::make_unique<TfrmDiTrans>(nullptr, client.get(), 7); }},
        {"place", [&] { return std::make_unique<TfrmPlace>(nullptr, client.get(), 1); }},
        {"new-rule", [&] { return std::make_unique<TfrmSelectAtion>(nullptr, client.get(), &link); }},
        {"ip", [] { return std::make_unique<TfrmIP>(nullptr, 0xC0A80164u, 0xFFFFFF00u, 0xC0A80101u); }},
        {"host-time", [&] { return std::make_unique<TfrmTime>(nullptr, client.get()); }},
        {"update", [&] { return std::make_unique<TfrmUpdate>(nullptr, host->Address()); }},
    };
    for (const auto& [name, open] : windows) {
        SCOPED_TRACE(name);
        W window = open();
        Look(window.get(), QString::fromLatin1(name));
        window->close();
    }
}

TEST_F(Windows, HostWindowTabsAreTidy)
{
    TfrmDevMain window(nullptr, NewLoggedInClient().release());
    const char* names[] = {"host-window-raw-devices", "host-window-app-devices", "host-window-alarms"};
    for (int i = 0; i < window.pageMain->count(); ++i) {
        SCOPED_TRACE(names[i]);
        window.pageMain->setCurrentIndex(i);
        Look(&window, QString::fromLatin1(names[i]));
    }
}

TEST_F(Windows, LiveViewsAreTidy)
{
    Iot::ListResDevUiDB devices;
    Iot::CErrorMsg error;
    ASSERT_EQ(client->GetUiDevList(&devices, &error), 0);
    ASSERT_FALSE(devices.empty());
    for (Iot::SResDevUiDB& record : devices) {
        const int devType = client->GetUiDevTypeDevType(record.ui_dev_type);
        std::unique_ptr<TfrmIotDev> view(CreateDevView(devType, client.get(), &record, qApp));
        ASSERT_NE(view, nullptr) << record.ui_dev_id;
        // Docked as the application-device frame docks it.
        QWidget sheet;
        new QVBoxLayout(&sheet);
        sheet.layout()->setContentsMargins(0, 0, 0, 0);
        sheet.resize(760, 400);
        view->setParent(&sheet);
        sheet.layout()->addWidget(view.get());
        const QString name = QStringLiteral("view-") + QString::fromLatin1(view->metaObject()->className());
        SCOPED_TRACE(name.toStdString());
        Look(&sheet, name);
        view.reset();
    }
}
