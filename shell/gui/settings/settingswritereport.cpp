#include "shell/gui/settings/settingswritereport.h"

#include "model/gui/messages.h"

#include <QDir>
#include <QTimer>
#include <QWidget>

SettingsWriteReport::SettingsWriteReport(QWidget *window, const QStringList &texts, const QString &path)
    : QObject(window)
    , m_window(window)
    , m_texts(texts)
    , m_path(path)
{
    setObjectName(QStringLiteral("SettingsWriteReport"));
}

void SettingsWriteReport::failed()
{
    if (m_pending)
        return;
    m_pending = true;
    QTimer::singleShot(0, this, &SettingsWriteReport::flush);
}

void SettingsWriteReport::flush()
{
    if (!m_pending)
        return;
    // Cleared first: a write that fails while the box is open is a new attempt.
    m_pending = false;
    Messages::error(m_window, m_texts.value(80) + QStringLiteral(" - ") + QDir::toNativeSeparators(m_path));
}
