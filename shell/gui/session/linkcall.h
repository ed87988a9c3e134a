#pragma once

#include <functional>

class QWidget;

// Runs one blocking step of the receiver link on a thread of its own while
// the interface thread goes on drawing and handling timers. Meanwhile user
// input reaches only inputWindow (the info window, whose Cancel button cuts
// the step short); clicks and keys elsewhere are dropped.
namespace LinkCall {

void run(const std::function<void()> &step, QWidget *inputWindow);

} // namespace LinkCall
