// A step of a window timed as Bench::CStepTimes times it: the events that
// the step (or its undo) posts are processed within its own time.
#pragma once

#include <QApplication>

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

} // namespace Bench
