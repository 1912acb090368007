// Every length-limited field of every window: a paste that does not fit is
// refused whole with a visible sign, from the paste keys and from a drop,
// never cut to what fits; a paste that fits is taken. Every such field is
// one of the project's limited edits (or a field of the address editor,
// which has its own suite), so no window can bring a field that cuts.
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QMimeData>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <tuple>

#include "IpAddressEdit.h"
#include "LimitedEdit.h"
#include "LookFixture.h"
#include "Screens.h"
#include "formDevMain.h"
#include "formIotDev.h"

namespace {

using LimitedFields = LookFixture;

// The limit of `field` as the operator meets it (0: none).
int LimitOf(const QLineEdit* field)
{
    if (const auto* limited = qobject_cast<const TLimitedEdit*>(field))
        return limited->MaxLength();
    return field->maxLength() < 32767 ? field->maxLength() : 0;
}

void Paste(QLineEdit* field, const QString& text, bool drop)
{
    field->setFocus();
    field->end(false);
    if (!drop) {
        QApplication::clipboard()->setText(text);
        QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
        return;
    }
    const QPoint end(field->width() - 1, field->height() / 2);
    QMimeData data;
    data.setText(text);
    QDragEnterEvent enter(end, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(field, &enter);
    QDropEvent dropped(QPointF(end), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(field, &dropped);
}

using TFound = std::set<std::tuple<std::string, std::string, int>>;

// Tries every limited field of `window` (shown) and adds it to `found`.
void TryLimitedFields(QWidget* window, const std::string& name, TFound& found)
{
    for (QLineEdit* field : window->findChildren<QLineEdit*>()) {
        const int limit = LimitOf(field);
        if (limit <= 0)
            continue;
        const std::string fieldName = field->objectName().toStdString();
        SCOPED_TRACE(name + " " + fieldName + " (" + std::to_string(limit) + ")");
        if (qobject_cast<CIpAddressEdit*>(field->parentWidget()) != nullptr)
            continue;
        auto* limited = qobject_cast<TLimitedEdit*>(field);
        ASSERT_NE(limited, nullptr) << "a length-limited field that is no limited edit";
        found.insert({name, fieldName, limit});
        if (!field->isEnabled() || field->isReadOnly())
            continue;
        // Shown, as the operator meets it (a field of a hidden page too).
        const bool shown = field->isVisible();
        if (!shown)
            field->show();
        const QString before = field->text();
        for (const bool drop : {false, true}) {
            SCOPED_TRACE(drop ? "drop" : "Ctrl+V");
            field->setText(QString());
            QSignalSpy refusals(limited, &TLimitedEdit::inputRefused);
            Paste(field, QString(limit + 1, QLatin1Char('1')), drop);
            EXPECT_EQ(field->text(), QString());
            EXPECT_EQ(refusals.size(), 1);
            ASSERT_NE(limited->Sign(), nullptr);
            EXPECT_TRUE(limited->Sign()->isVisible());

            const QString fits(limit, QLatin1Char('1'));
            Paste(field, fits, drop);
            EXPECT_EQ(field->text(), fits);
            EXPECT_FALSE(limited->Sign()->isVisible());
        }
        field->setText(before);
        if (!shown)
            field->hide();
    }
}

} // namespace

TEST_F(LimitedFields, EveryLimitedFieldRefusesAPasteThatDoesNotFit)
{
    TFound found;
    {
        const CEveryWindow every(client.get(), host->Address());
        for (const auto& [name, open] : every.windows) {
            std::unique_ptr<QWidget> window = open();
            window->show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
            TryLimitedFields(window.get(), name, found);
            window->close();
        }
    }
    {
        TfrmDevMain window(nullptr, NewLoggedInClient().release());
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        TryLimitedFields(&window, "host-window", found);
    }
    ForEachLiveView(client.get(), [&](std::unique_ptr<TfrmIotDev>& view) {
        view->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
        TryLimitedFields(view.get(), view->metaObject()->className(), found);
        view.reset();
    });

    // The fields the table must have met (the window, the field, its limit).
    const TFound pinned = {
        {"prop-config", "ledUiBase", 8},         {"prop-config", "ledUiScale", 8},
        {"prop-config", "ledUiPropName", 32},    {"module-sn", "ledBatch", 3},
        {"module-sn", "ledNO", 4},               {"install-device", "ledDevName", 28},
        {"host-window", "edIntfAddr", 5},        {"host-window", "edRemark", 128},
        {"new-rule", "ledParam1", 28},           {"alarm-condition", "lbPreTime", 9},
        {"di-transform", "ledZeroValue", 12},
    };
    for (const auto& row : pinned) {
        EXPECT_TRUE(found.count(row) == 1) << std::get<0>(row) << " " << std::get<1>(row) << " (" << std::get<2>(row)
                                           << ") was not met";
    }
}
