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

#include <array>
#include <functional>
#include <memory>

#include "LookFixture.h"
#include "Screens.h"
#include "formDevMain.h"
#include "formIotDev.h"
#include "formAI.h"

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
    const CEveryWindow every(client.get(), host->Address());
    for (const auto& [name, open] : every.windows) {
        SCOPED_TRACE(name);
        W window = open();
        Look(window.get(), QString::fromLatin1(name));
        window->close();
    }
}

TEST_F(Windows, HostWindowTabsAreTidy)
{
    TfrmDevMain window(nullptr, NewLoggedInClient().release());
    // One name for each tab: a tab that comes without one fails here.
    const std::array names = {"host-window-raw-devices", "host-window-app-devices", "host-window-alarms"};
    ASSERT_EQ(static_cast<int>(names.size()), window.pageMain->count()) << "name each tab of the host window here";
    for (int i = 0; i < window.pageMain->count(); ++i) {
        SCOPED_TRACE(names.at(i));
        window.pageMain->setCurrentIndex(i);
        Look(&window, QString::fromLatin1(names.at(i)));
    }
}

TEST_F(Windows, LiveViewsAreTidy)
{
    ForEachLiveView(client.get(), [](std::unique_ptr<TfrmIotDev>& view) {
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
    });
}
