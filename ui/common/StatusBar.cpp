/*
 * Keeps labels and their requested widths in two lists matched by index, and lays out the whole
 * row again whenever a panel is added, a width changes or the bar is resized.
 */
#include "StatusBar.h"
#include "ShownText.h"

#include <QLabel>
#include <QResizeEvent>

#include <algorithm>

TStatusBar::TStatusBar(QWidget* parent) : QWidget(parent)
{
    setFixedHeight(20);
    setMinimumWidth(0);
}

QLabel* TStatusBar::AddPanel(int width)
{
    auto* panel = PlainLabel(new QLabel(this));
    panel->setFrameShape(QFrame::Panel);
    panel->setFrameShadow(QFrame::Sunken);
    panel->setContentsMargins(2, 0, 2, 0);
    Panels.append(panel);
    widths.append(width);
    PlacePanels();
    return panel;
}

void TStatusBar::SetPanelWidth(int index, int width)
{
    if (index < 0 || index >= widths.size())
        return;
    widths[index] = width;
    PlacePanels();
}

void TStatusBar::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    PlacePanels();
}

void TStatusBar::PlacePanels()
{
    int x = 0;
    for (int i = 0; i < Panels.size(); ++i) {
        int w = std::max(0, widths[i]);
        // The last panel takes the space left: in a bar 300 wide, widths 100 and 50 give 100 at x
        // 0 and 198 at x 102.
        if (i == Panels.size() - 1)
            w = std::max(w, width() - x);
        Panels[i]->setGeometry(x, 0, w, height());
        x += w + 2;
    }
}
