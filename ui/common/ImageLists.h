// The client's image lists: pictures of one size, drawn in code. The main
// window holds copies under their own names; the host window and its frames
// and dialogs take theirs from SharedImageLists().
//
// Pictures in use:
//  ImageListTool (48): the main tool bar, by index 0 .. 11.
//  ImageList20 (20): 0 a host, 2 a module, 7 a serial port, 8 a linkage rule.
//  ImageListPop (16): popup menus and small buttons, picked only by the
//      name of what they stand for (TPopPicture below): the list takes no
//      bare number.
//  ImageListPageMain (24): tabs of the host window; 2 raw devices,
//      8 application devices, 10 alarms.
//  ImageListArea (20): 0 an area or a module, 1 a device.
//  ImageListSts (24): 0 green, 1 red.
#pragma once

#include <QColor>
#include <QIcon>
#include <QList>
#include <QSize>
#include <QString>

// Pictures of one size, picked by index (a null icon for an index outside).
struct TImageList {
    QSize size;
    QList<QIcon> icons;
    QIcon Icon(int index) const { return index >= 0 && index < icons.size() ? icons[index] : QIcon(); }
    int Count() const { return static_cast<int>(icons.size()); }
};

// The pictures of ImageListPop. Every menu item and button that takes one
// of them does what its picture shows.
enum TPopPicture : int {
    PopNone = -1, // no picture: a null icon
    PopAdd = 0, // green, a plus
    PopDelete = 1, // red, a cross
    PopEdit = 2, // blue, a pencil
    PopRead = 3, // blue, "R"
    PopWrite = 4, // violet, "S"
    PopUpgradeMode = 5, // orange, an arrow up
    PopNormalMode = 6, // green, "N"
    PopText = 7, // grey, "T"
    PopList = 8, // olive, "L"
    PopBitRate = 9, // green, "B"
    PopClock = 10, // teal, a clock
    PopConfirm = 11, // teal, a tick
};

// ImageListPop: its pictures are picked by their TPopPicture name only.
struct TPopImageList : TImageList {
    QIcon Icon(TPopPicture picture) const { return TImageList::Icon(picture); }
    QIcon Icon(int index) const = delete;
};

struct TImageLists {
    TImageList ImageListTool;
    TImageList ImageList20;
    TPopImageList ImageListPop;
    TImageList ImageListPageMain;
    TImageList ImageListArea;
    TImageList ImageListSts;
};

// Built on first use (needs the QApplication) and kept for the program's life.
const TImageLists& SharedImageLists();

// A small tile of `size` pixels in `colour` with a white glyph.
QIcon SmallIcon(int size, QColor colour, const QString& glyph);
