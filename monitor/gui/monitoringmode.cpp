/*
 * Drives monitoring mode. enter logs in, switches the host online if needed, starts a
 * MonitorReception, puts the messages panel over the window and starts the blink timer; leaving
 * deactivates every message and undoes those steps. Received events and a lost link go to the
 * reception, which returns MessageActions; apply turns these into message windows that are opened
 * or deleted. Windows are kept in m_windows by message index and reused until their message is
 * deactivated. A single blink phase, flipped by the timer, is shared by the grid model and every
 * window's colours.
 */
#include "monitor/gui/monitoringmode.h"

#include "monitor/activemessagemodel.h"
#include "monitor/gui/messagespanel.h"
#include "monitor/gui/messagewindow.h"
#include "monitor/gui/monitorhost.h"
#include "monitor/messagestyle.h"
#include "monitor/monitor.h"
#include "monitor/soundworker.h"

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTimer>

namespace {

// These are indexes into m_texts: the caption prefix of message windows, and the text passed to
// the reception when it starts.
constexpr int kMessageEntry = 232;
constexpr int kNoAnswerEntry = 125;

// Closes the modal dialog or pop-up of this program that would hide an alarm.
// The key goes to that widget only, never to the system or another program.
void dismissOwnDialog()
{
    // A pop-up is tried before a modal widget. When neither exists, nothing is sent.
    QWidget *target = QApplication::activePopupWidget();
    if (!target)
        target = QApplication::activeModalWidget();
    if (!target)
        return;
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    // sendEvent delivers the Escape at once to that one widget, before the caller goes on.
    QCoreApplication::sendEvent(target, &escape);
}

} // namespace

MonitoringMode::MonitoringMode(const Monitor &monitor, const QStringList &texts, MonitorHost &host,
                               SoundWorker *sounds, QWidget *windowParent)
    : m_monitor(monitor)
    , m_texts(texts)
    , m_host(host)
    , m_sounds(sounds)
    , m_windowParent(windowParent)
    , m_reception(monitor.messages())
    , m_model(new ActiveMessageModel(m_reception, texts, this))
    , m_panel(new MessagesPanel(m_model))
    , m_blinkTimer(new QTimer(this))
{
    m_panel->hide();
    m_blinkTimer->setObjectName(QStringLiteral("BlinkTimer"));
    m_blinkTimer->setInterval(kBlinkMs);
    // Each timeout flips the phase, so blinking colours alternate every kBlinkMs.
    connect(m_blinkTimer, &QTimer::timeout, this, [this] { blink(); });
    if (m_sounds) {
        // Without a SoundWorker no cue is set, so receptions trigger no sound.
        m_reception.setSoundCue([this](int code, const QString &file) { m_sounds->setCode(code, file); });
    }
    // A window's place depends on its size, so it is filled before it is placed.
    m_reception.setWindowSize([this](int index) { return placeSize(preparedWindow(index)); });
    connect(m_panel->deactivateButton(), &QPushButton::clicked, this, [this] { deactivateMarked(); });
    connect(m_panel->exitButton(), &QPushButton::clicked, this, [this] { exitClicked(); });
    connect(m_panel->selectAllBox(), &QCheckBox::toggled, this, [this](bool on) { selectAll(on); });
    connect(m_panel, &MessagesPanel::tickPressed, this, [this](int row) { tickPressed(row); });
    applyTexts();
}

MonitoringMode::~MonitoringMode()
{
    // A QPointer is null once its window is gone, and deleting null does nothing.
    for (const QPointer<MessageWindow> &w : std::as_const(m_windows))
        delete w.data();
    // The panel may sit in the host's layout; it goes with its parent, else here.
    if (m_panel && !m_panel->parent())
        delete m_panel;
}

void MonitoringMode::applyTexts()
{
    m_panel->applyTexts(m_texts);
}

void MonitoringMode::setFontName(const QString &name)
{
    m_fontName = name;
    m_model->setFontName(name);
    for (const QPointer<MessageWindow> &w : std::as_const(m_windows)) {
        if (w)
            w->setFontName(name);
    }
    m_model->refresh();
    m_panel->refreshRows();
}

MessageWindow *MonitoringMode::windowOf(int index) const
{
    return m_windows.value(index).data();
}

void MonitoringMode::toggle()
{
    if (m_running)
        leave();
    else
        enter();
}

void MonitoringMode::enter()
{
    // A failed login or a mode already running leaves everything unchanged.
    if (m_running || !m_host.ensureLoggedIn())
        return;
    // Remembered so that leaving stops online mode only if enter started it.
    m_wasOnline = m_host.isOnline();
    if (!m_wasOnline)
        m_host.startOnline();
    // startOnline may fail; monitoring does not start without a receiver online.
    if (!m_host.isOnline())
        return;
    m_reception.setWorkArea(m_host.workArea());
    m_reception.start(m_texts.value(kNoAnswerEntry));
    m_running = true;
    m_blinkPhase = false;
    m_model->setBlinkPhase(false);
    {
        // The blocker keeps selectAll from running, so resetting the box marks or unmarks no
        // message.
        const QSignalBlocker block(m_panel->selectAllBox());
        m_panel->selectAllBox()->setChecked(false);
    }
    m_host.showMessagesPanel(m_panel, true);
    m_blinkTimer->start();
    refreshGrid();
    Q_EMIT runningChanged(true);
}

void MonitoringMode::leave()
{
    if (!m_running)
        return;
    // A user without full rights cannot stay in the program outside monitoring, so leaving also
    // closes it.
    if (!m_host.hasFullRights()) {
        // The program ends; nothing may stay active behind it.
        leaveWithoutAsking();
        m_host.closeProgram();
        return;
    }
    leaveWithoutAsking();
}

void MonitoringMode::stop()
{
    if (m_running)
        leaveWithoutAsking();
}

void MonitoringMode::leaveWithoutAsking()
{
    // Left active, a message would keep its window and its sound with no grid to clear it.
    apply(m_reception.deactivateAll());
    m_running = false;
    m_blinkTimer->stop();
    // Online mode ending on request is no lost receiver.
    if (!m_wasOnline && m_host.isOnline())
        m_host.stopOnline();
    refreshGrid();
    m_host.showMessagesPanel(m_panel, false);
    Q_EMIT runningChanged(false);
}

void MonitoringMode::exitClicked()
{
    // Checking the box runs selectAll(true), which marks every message, so deactivateMarked clears
    // them all before leaving.
    m_panel->selectAllBox()->setChecked(true);
    deactivateMarked();
    leave();
}

void MonitoringMode::receive(const QString &serial, const QString &buttonDigit)
{
    // Events arriving outside monitoring mode are ignored.
    if (!m_running)
        return;
    apply(m_reception.receive(serial, buttonDigit, QDateTime::currentDateTime()));
    refreshGrid();
}

void MonitoringMode::linkLost()
{
    if (!m_running)
        return;
    // The single alarm action is wrapped in a list so it goes through the same path as received
    // events.
    apply({m_reception.raiseLinkAlarm(QDateTime::currentDateTime())});
    refreshGrid();
}

void MonitoringMode::apply(const QList<MessageAction> &actions)
{
    for (const MessageAction &a : actions) {
        // This runs before each action, so a dialog of this program does not cover the window
        // being opened.
        dismissOwnDialog();
        const MonitorMessage &m = m_reception.message(a.index);
        switch (a.kind) {
        case MessageAction::Kind::Activate:
        case MessageAction::Kind::Reactivate:
            // Reactivate is handled like Activate; preparedWindow reuses the message's existing
            // window.
            if (m.bringToFront)
                m_host.bringToFront();
            if (m.window)
                openWindow(a.index);
            break;
        case MessageAction::Kind::Deactivate:
            if (MessageWindow *w = windowOf(a.index)) {
                // The entry is removed before the window is deleted, so the map never holds a
                // pointer to a deleted window.
                m_windows.remove(a.index);
                delete w;
            }
            break;
        }
    }
}

MessageWindow *MonitoringMode::preparedWindow(int index)
{
    MessageWindow *window = windowOf(index);
    if (!window) {
        window = new MessageWindow(m_windowParent);
        m_windows.insert(index, window);
    }
    const MonitorMessage &m = m_reception.message(index);
    const MessageLook look = MessageStyle::look(m.colour, m.size, m.blink, m_fontName);
    // The link alarm is captioned with the program name. Other messages get a 1-based number, so
    // index 0 shows as "… 1".
    const QString caption = index == m_reception.linkAlarmIndex()
        ? QStringLiteral("Tavrel")
        : m_texts.value(kMessageEntry) + QLatin1Char(' ') + QString::number(index + 1);
    window->showMessage(caption, m.text, look, m.picture);
    // After showMessage sets the base colours, the current blink phase is applied, so a new window
    // blinks in step with the open ones.
    window->setColours(MessageStyle::shown(look, m_blinkPhase));
    return window;
}

// The size with the frame. A window system may tell a frame only once a window
// is shown; until then the frame of a shown message window stands for it.
QSize MonitoringMode::placeSize(MessageWindow *window) const
{
    window->winId(); // makes the native window, whose frame may already be known
    const auto frameOf = [](const QWidget *w) {
        const QRect inner = w->geometry();
        const QRect outer = w->frameGeometry();
        // The margins are the gaps between the frame and the client area. For example, client
        // (8,31) in a frame at (0,0) gives left 8 and top 31.
        return QMargins(inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
                        outer.bottom() - inner.bottom());
    };
    QMargins frame = frameOf(window);
    // Each side takes the largest frame of any visible window, so a window whose frame is not yet
    // known is not measured too small.
    for (const QPointer<MessageWindow> &w : std::as_const(m_windows)) {
        if (w && w->isVisible()) {
            const QMargins shown = frameOf(w);
            frame = QMargins(std::max(frame.left(), shown.left()), std::max(frame.top(), shown.top()),
                             std::max(frame.right(), shown.right()), std::max(frame.bottom(), shown.bottom()));
        }
    }
    return window->size().grownBy(frame);
}

void MonitoringMode::openWindow(int index)
{
    MessageWindow *window = preparedWindow(index);
    const int slot = m_reception.state(index).slot;
    // A negative or out-of-range slot leaves the window wherever it already is.
    if (slot >= 0 && slot < m_reception.windowSlots().size()) {
        const WindowSlot &place = m_reception.windowSlots().at(slot);
        window->move(place.left, place.top);
    }
    window->show();
}

void MonitoringMode::refreshGrid()
{
    m_model->refresh();
    m_panel->refreshRows();
    // The most recently activated message's window ends on top.
    for (const int index : m_reception.activeInOrder()) {
        // Hidden windows are skipped; raise does not show them.
        if (MessageWindow *w = windowOf(index); w && w->isVisible())
            w->raise();
    }
}

void MonitoringMode::blink()
{
    m_blinkPhase = !m_blinkPhase;
    m_model->setBlinkPhase(m_blinkPhase);
    for (auto it = m_windows.cbegin(); it != m_windows.cend(); ++it) {
        // Windows already destroyed are skipped. Each look is built again from its message, with
        // the current font name.
        if (!it.value())
            continue;
        const MonitorMessage &m = m_reception.message(it.key());
        it.value()->setColours(MessageStyle::shown(MessageStyle::look(m.colour, m.size, m.blink, m_fontName),
                                                   m_blinkPhase));
    }
}

void MonitoringMode::selectAll(bool on)
{
    m_reception.setAllMarked(on);
    m_model->refresh();
    m_panel->refreshRows();
}

void MonitoringMode::tickPressed(int row)
{
    const int index = m_model->messageAt(row);
    // Rows that map to no message give a negative index and are ignored.
    if (index < 0)
        return;
    if (m_panel->selectAllBox()->isChecked())
        m_panel->selectAllBox()->setChecked(false); // unmarks every message
    // Unchecking the box has just run selectAll(false). For example, with all messages marked,
    // pressing a row leaves only that row's message marked.
    m_reception.toggleMarked(index);
    m_model->refresh();
    m_panel->refreshRows();
}

void MonitoringMode::deactivateMarked()
{
    // Windows of the deactivated messages are deleted by apply, and the select-all box is then
    // cleared without unmarking anything else.
    apply(m_reception.deactivateMarked());
    {
        const QSignalBlocker block(m_panel->selectAllBox());
        m_panel->selectAllBox()->setChecked(false);
    }
    refreshGrid();
}
