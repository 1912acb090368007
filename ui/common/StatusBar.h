// A status bar of panels, each a label, placed from the left: every panel
// has its own width except the last, which reaches to the right edge (at
// least its own width). The bar itself never makes the window wider.
#pragma once

#include <QList>
#include <QWidget>

class QLabel;
class QResizeEvent;

class TStatusBar : public QWidget {
public:
    explicit TStatusBar(QWidget* parent = nullptr);
    QLabel* AddPanel(int width);
    // Sets the width of one panel and places the panels again.
    void SetPanelWidth(int index, int width);
    QList<QLabel*> Panels;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void PlacePanels();
    QList<int> widths;
};
