#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

class QWidget;

// Says when the settings file could not be written. One user action may write
// the file several times (a column move twice, closing the program three
// times); its failures come together in one message box, shown once the action
// has returned to the event loop, or at once by flush().
class SettingsWriteReport final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SettingsWriteReport)

public:
    SettingsWriteReport(QWidget *window, const QStringList &texts, const QString &path);

    void failed();
    // Shows the message of failures not reported yet; nothing when there are none.
    void flush();

private:
    QWidget *m_window;
    const QStringList &m_texts;
    QString m_path;
    bool m_pending = false;
};
