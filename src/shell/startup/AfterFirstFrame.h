#pragma once

#include <functional>

class QWidget;

// Runs `then` once the first frame of `window` has been drawn and handed to the window
// system, or after `latestMs` when no frame comes (a window that is never exposed), so
// that work the first frame does not need never waits for it forever. Main thread only.
void afterFirstFrame(QWidget& window, std::function<void()> then, int latestMs = 300);
