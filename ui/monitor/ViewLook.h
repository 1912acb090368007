// The look shared by the live device views: their fonts and colours, the
// title and subtitle labels, the flat refresh buttons, the two lamps and
// the device pictures. Every picture is drawn here in code.
#pragma once

#include <QColor>
#include <QFont>
#include <QIcon>
#include <QPixmap>
#include <QRect>
#include <QString>
#include <QStringList>
#include <array>
#include <cstddef>
#include <vector>

#include "ReportList.h"
#include "ViewMappings.h"

class QGroupBox;
class QLabel;
class QToolButton;
class QTreeWidget;
class QWidget;

// A colour given as a Windows colour value (0x00BBGGRR).
QColor WinColor(unsigned value);

// "Tahoma" at a pixel size (the em height of the glyphs).
QFont TahomaFont(int pixelSize, bool bold = false, bool italic = false);
// "Tahoma" whose character cell (ascent plus descent) is `cellHeight`
// pixels high, as the value labels of the views are sized.
QFont TahomaCellFont(int cellHeight);

// Colours of the views' texts.
QColor TitleColor(); // the Chinese titles
QColor SubtitleColor(); // the English subtitles
QColor StateColor(); // the state texts of the UPS view (teal)

// The title label (32 pixels, bold italic) and the subtitle label
// (13 pixels, bold) at the given place, sized to their text.
QLabel* MakeTitleLabel(QWidget* parent, const QString& name, const QString& text, int x, int y);
QLabel* MakeSubtitleLabel(QWidget* parent, const QString& name, const QString& text, int x, int y);

// The views' pictures of buttons.
enum class TViewIcon { Refresh, Open, Close, Sms, Call };
QIcon ViewIcon(TViewIcon kind);

// A flat button with a picture and its caption beside it.
QToolButton* MakeSpeedButton(QWidget* parent, const QString& name, const QString& caption, TViewIcon icon,
                             const QRect& geometry);

// The controls of a view that shows one value in large type: the title and
// subtitle, the value label and "刷新" below it.
struct SValueViewControls {
    QLabel* title = nullptr;
    QLabel* subtitle = nullptr;
    QLabel* value = nullptr; // "Label1"
    QToolButton* refresh = nullptr; // "btnRefresh"
};
// Gives `view` its object name, its caption (the title), the views' font and
// its size (560 x 300), and makes those controls on it; the value label
// starts with `valueText`.
SValueViewControls MakeValueViewControls(QWidget* view, const QString& name, const QString& title,
                                         const QString& subtitle, const QString& valueText);

// The 16 x 16 lamps on a transparent background.
enum class TLampPicture { Normal, Alarm }; // green, red

QPixmap LampPicture(TLampPicture lamp);

// A view's lamps, picked by name only.
class TLampPictures {
public:
    TLampPictures() = default;
    // Draws both lamps (needs the QApplication).
    static TLampPictures Drawn();
    const QPixmap& Picture(TLampPicture lamp) const { return lamps[static_cast<std::size_t>(lamp)]; }

private:
    std::array<QPixmap, 2> lamps;
};

// Pictures of the devices, drawn to `width` x `height` on a transparent
// background.
enum class TDevicePicture { Ups, PowerMeter, Battery };
QPixmap DevicePicture(TDevicePicture kind, int width, int height);

// A white, read-only report list with `columns` that fills its group box.
TReportList* MakeValueList(QGroupBox* box, const QString& name, const std::vector<TReportColumn>& columns);
// Appends a row with the texts of its cells (column 0 the caption).
void AddListRow(QTreeWidget* list, const QStringList& texts);
// Sets the texts of cells; a cell of a row that does not exist is skipped.
void SetCellTexts(QTreeWidget* list, const std::vector<Rules::SCellText>& cells);
