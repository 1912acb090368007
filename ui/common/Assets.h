// The client's own pictures, drawn in code: the busy animation and the
// small icons of the trees.
#pragma once

#include <QIcon>
#include <QPixmap>
#include <QWidget>

class QTimer;

// One frame (0 .. BusyFrameCount()-1) of the 48 x 48 busy picture: a ring
// of twelve dots whose bright head goes round.
int BusyFrameCount();
QPixmap BusyFrame(int frame);

// The 48 x 48 animated busy picture as a widget; animates while shown.
class CBusyPicture : public QWidget {
    Q_OBJECT
public:
    explicit CBusyPicture(QWidget* parent = nullptr);
    void Start();
    void Stop();
    bool IsRunning() const;
    int Frame() const { return frame; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QTimer* timer;
    int frame = 0;
};

// The pictures of the area and device trees (ImageListArea); a tree node's
// image index is one of them and tells its kind.
enum TAreaPicture : int {
    AreaPictureArea = 0, // a folder: an area, or a module or type
    AreaPictureDevice = 1, // a box with a green lamp: a device
};

// The picture (20 x 20) of `picture`; a null icon for a value without one.
QIcon AreaTreeIcon(TAreaPicture picture);
