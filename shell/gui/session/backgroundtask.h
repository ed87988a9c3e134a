#pragma once

#include <functional>

class QWidget;

// Runs work that takes longer than a frame (hashing a password) on a thread of
// its own while the interface goes on painting; busy is disabled meanwhile.
// Returns when the work is done. work must not touch widgets.
namespace BackgroundTask {

void run(QWidget *busy, const std::function<void()> &work);

} // namespace BackgroundTask
