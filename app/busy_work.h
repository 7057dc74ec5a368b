#pragma once

#include <QString>

#include <chrono>
#include <functional>

class QWidget;

// Runs `work` on a thread of its own, so that the window keeps painting
// while a large picture is drawn and written, and returns once it has ended,
// rethrowing what it threw. The first `quietTime` are as for any handler (the
// user's input waits, so a quick export looks as it always has); after that
// a modal box over `parent` shows `text` with a busy bar, and the window
// takes no input until the work is done. The wait cursor shows throughout.
void RunWhileBusy(QWidget* parent, const QString& title, const QString& text, const std::function<void()>& work,
                  std::chrono::milliseconds quietTime = std::chrono::milliseconds(400));
