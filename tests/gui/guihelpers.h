#pragma once

// Shared pieces of the window tests: a program folder with the shipped data
// files, and the one helper that answers modal dialogs as a user would.

#include "support/testpaths.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>

// A temporary program folder holding copies of the shipped data files.
class ProgramFolder
{
public:
    explicit ProgramFolder(const QStringList &leaveOut = {})
    {
        const QStringList files = {QStringLiteral("Rx.def"),   QStringLiteral("Tx.def"),     QStringLiteral("RxFncUS.def"),
                                   QStringLiteral("RxFncCZ.def"), QStringLiteral("US.lng"), QStringLiteral("CZ.lng"),
                                   QStringLiteral("Sample.tvd")};
        for (const QString &name : files) {
            if (!leaveOut.contains(name))
                QFile::copy(QDir(TestPaths::dataDir()).filePath(name), path(name));
        }
    }
    bool isValid() const { return m_dir.isValid(); }
    QString dir() const { return m_dir.path(); }
    QString path(const QString &name) const { return QDir(m_dir.path()).filePath(name); }
    QString settingsPath() const { return path(QStringLiteral("Tavrel.ini")); }

    void writeFile(const QString &name, const QByteArray &content) const
    {
        QFile file(path(name));
        if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            file.write(content);
    }
    QByteArray readFile(const QString &name) const
    {
        QFile file(path(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

private:
    QTemporaryDir m_dir;
};

// Answers the modal dialogs that a command opens, in order: each step waits
// for the next modal widget that it has not handled yet and acts on it. A step
// that never finds its dialog within the deadline leaves finished() false.
class ModalScript : public QObject
{
public:
    using Action = std::function<void(QWidget *)>;

    explicit ModalScript(int deadlineMs = 5000)
    {
        m_timer.setInterval(5);
        QObject::connect(&m_timer, &QTimer::timeout, this, [this] { poll(); });
        m_deadline.start();
        m_deadlineMs = deadlineMs;
        m_timer.start();
    }

    ModalScript &then(Action action)
    {
        m_steps.append(std::move(action));
        return *this;
    }
    // A message box: remember its text and press one of its buttons.
    ModalScript &answer(QMessageBox::StandardButton button)
    {
        return then([this, button](QWidget *widget) {
            auto *box = qobject_cast<QMessageBox *>(widget);
            if (!box) {
                m_failure = QStringLiteral("expected a message box, got ") + QString::fromLatin1(widget->metaObject()->className());
                return;
            }
            m_texts << box->text();
            m_titles << box->windowTitle();
            if (QAbstractButton *b = box->button(button))
                b->click();
            else
                m_failure = QStringLiteral("message box without the wanted button: ") + box->text();
        });
    }
    // A file dialog: choose this path (empty: cancel).
    ModalScript &chooseFile(const QString &path)
    {
        return then([this, path](QWidget *widget) {
            auto *dialog = qobject_cast<QFileDialog *>(widget);
            if (!dialog) {
                m_failure = QStringLiteral("expected a file dialog");
                return;
            }
            if (path.isEmpty()) {
                dialog->reject();
                return;
            }
            if (!pickFile(dialog, path))
                m_failure = QStringLiteral("the file dialog refused ") + path;
        });
    }
    // A dialog of the program: click the child button with this object name.
    ModalScript &click(const QString &buttonName)
    {
        return then([this, buttonName](QWidget *widget) {
            auto *button = widget->findChild<QAbstractButton *>(buttonName);
            if (!button) {
                m_failure = QStringLiteral("no button ") + buttonName;
                return;
            }
            button->click();
        });
    }

    // Types the name into the dialog's folder, as a user would, and accepts.
    static bool pickFile(QFileDialog *dialog, const QString &path)
    {
        dialog->setDirectory(QFileInfo(path).absolutePath());
        if (auto *edit = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit")))
            edit->setText(QFileInfo(path).fileName());
        else
            dialog->selectFile(QFileInfo(path).fileName());
        static_cast<QDialog *>(dialog)->accept();
        return !dialog->isVisible();
    }

    bool finished() const { return m_next == m_steps.size() && m_failure.isEmpty(); }
    QString failure() const
    {
        if (!m_failure.isEmpty())
            return m_failure;
        return QStringLiteral("dialog %1 of %2 never appeared").arg(m_next + 1).arg(m_steps.size());
    }
    QStringList texts() const { return m_texts; }
    QStringList titles() const { return m_titles; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_handled && event->type() == QEvent::Hide)
            m_handledClosed = true;
        return false;
    }

private:
    void poll()
    {
        if (m_handled && !m_handled->isVisible())
            m_handledClosed = true;
        if (m_next >= m_steps.size() || m_deadline.hasExpired(m_deadlineMs)) {
            if (m_deadline.hasExpired(m_deadlineMs)) {
                m_timer.stop();
                // Never leave a test hanging in a dialog nobody answers.
                if (QWidget *stray = QApplication::activeModalWidget()) {
                    if (auto *dialog = qobject_cast<QDialog *>(stray))
                        dialog->reject();
                }
            }
            return;
        }
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible())
            return;
        if (modal == m_handled && !m_handledClosed)
            return;
        if (m_handled)
            m_handled->removeEventFilter(this);
        m_handled = modal;
        m_handledClosed = false;
        // A dialog that is reused may hide and show again between two polls.
        modal->installEventFilter(this);
        // Acted on from a queued call, so that a dialog which the action opens
        // in turn can be answered by the next poll.
        Action step = m_steps[m_next++];
        QPointer<QWidget> target(modal);
        QMetaObject::invokeMethod(
            this,
            [step, target] {
                if (target)
                    step(target);
            },
            Qt::QueuedConnection);
    }

    QTimer m_timer;
    QElapsedTimer m_deadline;
    int m_deadlineMs = 5000;
    QList<Action> m_steps;
    qsizetype m_next = 0;
    QPointer<QWidget> m_handled;
    bool m_handledClosed = false;
    QString m_failure;
    QStringList m_texts;
    QStringList m_titles;
};

// A write fault injected for one command must meet only that command's writes.
// The window stores its history and battery list on its own, a moment after
// the start: waits until both are written.
template <typename Window>
bool settleListStores(Window &window)
{
    return window.online().history().store().finish(QDeadlineTimer(5000))
        && window.online().battery().store().finish(QDeadlineTimer(5000));
}

#define VERIFY_SCRIPT(script) QVERIFY2((script).finished(), qPrintable((script).failure()))
// The window opens its boxes from the event loop, after the device answered:
// waits for the script to run through before judging it.
#define WAIT_SCRIPT(script)                                                                                            \
    do {                                                                                                               \
        (void)QTest::qWaitFor([&] { return (script).finished(); }, 15000);                                            \
        VERIFY_SCRIPT(script);                                                                                         \
    } while (false)
