#pragma once

#include <QObject>
#include <QString>

class QAction;
class QWidget;

// "Save link trace ..." of the Help menu: saves the program's link trace of
// the session so far (LinkTrace::active()) to a file the user chooses.
class TraceCommands final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TraceCommands)

public:
    // Owned by window; the action is triggered from its menu.
    TraceCommands(QWidget *window, QAction *saveAction);

    void applyTexts(const QString &languageCode);
    void saveTrace();

private:
    QWidget *m_window;
    QAction *m_saveAction;
    QString m_languageCode = QStringLiteral("US");
};
