// The client's image lists: pictures of one size, drawn in code. The main
// window holds copies under their own names; the host window and its frames
// and dialogs take theirs from SharedImageLists().
//
// Each list is picked only by the names of its own pictures (an enum per
// list below): no list takes a bare number, and a name of one list does not
// pick from another.
//  ImageListTool (48): the main tool bar (TToolPicture).
//  ImageList20 (20): hosts, modules, serial ports, linkage rules (TPicture20).
//  ImageListPop (16): popup menus and small buttons (TPopPicture).
//  ImageListPageMain (24): tabs of the host window (TPagePicture).
//  ImageListArea (20): the area and device trees (TAreaPicture, Assets.h).
//  ImageListSts (24): a green and a red lamp (TStsPicture).
#pragma once

#include <QColor>
#include <QIcon>
#include <QSize>
#include <QString>
#include <utility>
#include <vector>

#include "Assets.h"

// Pictures of one size, picked by the names of `Picture` only; a name
// without a picture gives a null icon. A list holds the pictures that
// whoever builds it gives a name, and no others.
template <typename Picture>
class TImageList {
public:
    QSize size;

    QIcon Icon(Picture picture) const
    {
        for (const auto& [name, icon] : icons) {
            if (name == picture)
                return icon;
        }
        return QIcon();
    }
    int Count() const { return static_cast<int>(icons.size()); }
    // Gives `picture` (a name without a picture yet) its picture.
    void Add(Picture picture, const QIcon& icon) { icons.emplace_back(picture, icon); }

private:
    // A dozen at most: looked up in turn.
    std::vector<std::pair<Picture, QIcon>> icons;
};

// The pictures of ImageListTool (the main tool bar), by the command of the
// button that shows each.
enum TToolPicture : int {
    ToolSearch, // a magnifier
    ToolAddHost, // a plus
    ToolIpSettings, // three linked nodes
    ToolHwClock, // a clock with a chip foot
    ToolLogin, // an arrow into a door
    ToolModules, // a chip
    ToolMac, // "MAC"
    ToolResetDriver, // a circular arrow
    ToolTime, // a clock
    ToolUpgrade, // an arrow up
};

// The pictures of ImageList20 that the windows show.
enum TPicture20 : int {
    Picture20Host, // a server box on sky blue
    Picture20Module, // "I" on a blue tile
    Picture20Port, // "C" on a green tile
    Picture20Rule, // two linked rings on sky blue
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

// The pictures of ImageListPageMain that the host window's tabs show.
enum TPagePicture : int {
    PageRawDevices, // "R" on blue
    PageAppDevices, // "A" on green
    PageAlarms, // "!" on red
};

// The pictures of ImageListSts.
enum TStsPicture : int {
    StsGreen = 0,
    StsRed = 1,
};

using TToolImageList = TImageList<TToolPicture>;
using TImageList20 = TImageList<TPicture20>;
using TPopImageList = TImageList<TPopPicture>;
using TPageImageList = TImageList<TPagePicture>;
using TAreaImageList = TImageList<TAreaPicture>;
using TStsImageList = TImageList<TStsPicture>;

struct TImageLists {
    TToolImageList ImageListTool;
    TImageList20 ImageList20;
    TPopImageList ImageListPop;
    TPageImageList ImageListPageMain;
    TAreaImageList ImageListArea;
    TStsImageList ImageListSts;
};

// Built on first use (needs the QApplication) and kept for the program's life.
const TImageLists& SharedImageLists();

// A small tile of `size` pixels in `colour` with a white glyph.
QIcon SmallIcon(int size, QColor colour, const QString& glyph);
