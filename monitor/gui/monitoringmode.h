#pragma once

#include "monitor/monitorreception.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QStringList>

#include <memory>

class ActiveMessageModel;
class MessageWindow;
class MessagesPanel;
class Monitor;
class MonitorHost;
class QTimer;
class QWidget;
class SoundWorker;

// Monitoring mode: entering and leaving it, every received event matched
// against the messages, the message windows, their blinking, the message
// grid and the sounds. A receiver lost while it runs raises an alarm of its
// own instead of ending the watch silently.
class MonitoringMode final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MonitoringMode)

public:
    static constexpr int kBlinkMs = 500;

    // sounds may be null (no sound at all); windowParent owns the message windows.
    MonitoringMode(const Monitor &monitor, const QStringList &texts, MonitorHost &host, SoundWorker *sounds,
                   QWidget *windowParent);
    ~MonitoringMode() override;

    bool isRunning() const { return m_running; }
    // The monitor command: enters monitoring mode, or leaves it when it runs.
    void toggle();
    void enter();
    // Leaves no message active; a user without full rights ends the program.
    void leave();
    // "Exit" on the panel.
    void exitClicked();
    // The program ends: no message stays active, and the end of online mode
    // that follows is not taken for a lost receiver.
    void stop();

    // Every polled event while monitoring runs (raw button digit).
    void receive(const QString &serial, const QString &buttonDigit);
    // The receiver is gone while monitoring runs.
    void linkLost();

    // The font of the message grid's rows and of the message windows, open ones included.
    void setFontName(const QString &name);
    void applyTexts();

    MessagesPanel *panel() const { return m_panel; }
    MonitorReception &reception() { return m_reception; }
    // The window of a message, if it has one.
    MessageWindow *windowOf(int index) const;
    QTimer *blinkTimer() const { return m_blinkTimer; }
    bool blinkPhase() const { return m_blinkPhase; }

Q_SIGNALS:
    void runningChanged(bool running);

private:
    void apply(const QList<MessageAction> &actions);
    void openWindow(int index);
    // The message's window filled with its message and sized to it, not yet placed.
    MessageWindow *preparedWindow(int index);
    QSize placeSize(MessageWindow *window) const;
    void refreshGrid();
    void blink();
    void deactivateMarked();
    void tickPressed(int row);
    void selectAll(bool on);
    void leaveWithoutAsking();

    const Monitor &m_monitor;
    const QStringList &m_texts;
    MonitorHost &m_host;
    SoundWorker *m_sounds;
    QWidget *m_windowParent;
    MonitorReception m_reception;
    ActiveMessageModel *m_model;
    MessagesPanel *m_panel;
    QTimer *m_blinkTimer;
    QHash<int, QPointer<MessageWindow>> m_windows;
    QString m_fontName = QStringLiteral("Tahoma");
    bool m_running = false;
    bool m_wasOnline = false;
    bool m_blinkPhase = false;
};
