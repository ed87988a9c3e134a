/*
 * Builds sd_notify state strings and sends them only when built with TAVREL_HAVE_SD_NOTIFY.
 */
#include "service/systemdnotify.h"

#ifdef TAVREL_HAVE_SD_NOTIFY
#include <systemd/sd-daemon.h>
#endif

namespace {

void notify(const QByteArray &state)
{
#ifdef TAVREL_HAVE_SD_NOTIFY
    sd_notify(0, state.constData());
#else
    Q_UNUSED(state);
#endif
}

// sd_notify reads one assignment per line, so newlines become spaces to keep a single STATUS=
// line.
QByteArray statusLine(const QString &status)
{
    QString flat = status;
    flat.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return QByteArrayLiteral("STATUS=") + flat.toUtf8();
}

} // namespace

namespace SystemdNotify {

void ready(const QString &status)
{
    notify(QByteArrayLiteral("READY=1\n") + statusLine(status));
}

void status(const QString &status)
{
    notify(statusLine(status));
}

void stopping()
{
    notify(QByteArrayLiteral("STOPPING=1"));
}

} // namespace SystemdNotify
