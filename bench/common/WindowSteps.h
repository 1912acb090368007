// A step of a window timed as Bench::CStepTimes times it: the events that
// the step (or its undo) posts are processed within its own time.
#pragma once

#include <QApplication>
#include <QTabWidget>

#include <functional>

#include "Judge.h"

namespace Bench {

inline double TimeWindowStep(CStepTimes& steps, const char* name, const std::function<void()>& work,
                             const std::function<void()>& undo)
{
    return steps.Time(
        name,
        [&] {
            work();
            QApplication::processEvents();
        },
        [&] {
            undo();
            QApplication::processEvents();
        });
}

// Each page of `pages` but the first shown from the first and left for it
// again, as two steps named "tab" of `step` (a name, the work and its undo),
// `window` repainted after each switch.
template <class Step>
void TimeTabSteps(const Step& step, QTabWidget* pages, QWidget* window)
{
    for (int tab = 1; tab < pages->count(); ++tab) {
        auto show = [pages, window](int page) {
            return [pages, window, page] {
                pages->setCurrentIndex(page);
                window->repaint();
            };
        };
        step("tab", show(tab), show(0));
        step("tab", show(0), show(tab));
    }
}

} // namespace Bench
