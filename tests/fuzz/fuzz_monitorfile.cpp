// Any bytes as a monitoring file. What is read must write out and read back
// as the same messages, and matching an event against it must not crash.
#include "fuzzinput.h"
#include "monitor/monitorfile.h"
#include "monitor/monitorreception.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString path = fuzzInputFile("monitor.mon", data, size);
    const MonitorFile::ReadResult read = MonitorFile::read(path);
    if (read.outcome != MonitorFile::ReadResult::Outcome::Loaded
        && read.outcome != MonitorFile::ReadResult::Outcome::Stopped)
        return 0;
    const MonitorFile::ReadResult again = MonitorFile::parse(MonitorFile::lines(read.messages));
    if (!again.ok() || again.messages != read.messages)
        std::abort();
    MonitorReception reception(read.messages);
    reception.start(QStringLiteral("alarm"));
    const QDateTime now = QDateTime::currentDateTime();
    for (const MonitorMessage &m : read.messages) {
        for (const MonitorEvent &e : m.activating)
            reception.receive(e.serial, e.button.left(1), now);
    }
    reception.deactivateAll();
    if (reception.activeCount() != 0)
        std::abort();
    return 0;
}
