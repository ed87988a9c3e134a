#pragma once

// A main window whose link points at a simulated receiver served in the test
// process on a loopback port, for the tests of the receiver commands.

#include "guihelpers.h"

#include "model/userrecord.h"
#include "shell/gui/mainwindow/mainactions.h"
#include "shell/gui/mainwindow/mainwindow.h"
#include "sim/simdatafileimage.h"
#include "sim/simpresets.h"
#include "sim/simreceiver.h"
#include "sim/simtcpserver.h"

#include <QAction>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>

#include <memory>

// Answers every message box with OK while it lives and keeps their texts:
// for the error paths, where the number of boxes is not the point. A question
// (a box without OK) is left to the test's own script for a while, so that the
// two never race for it; one that nobody answers is rejected after that.
class BoxCollector : public QObject
{
public:
    BoxCollector()
    {
        QObject::connect(&m_timer, &QTimer::timeout, this, [this] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box || !box->isVisible() || box == m_last)
                return;
            QAbstractButton *ok = box->button(QMessageBox::Ok);
            if (!ok) {
                if (box != m_question) {
                    m_question = box;
                    m_questionShown.start();
                }
                if (m_questionShown.elapsed() < kQuestionGraceMs)
                    return;
            }
            m_last = box;
            texts << box->text();
            QMetaObject::invokeMethod(
                box,
                [box] {
                    if (QAbstractButton *ok = box->button(QMessageBox::Ok))
                        ok->click();
                    else
                        box->reject();
                },
                Qt::QueuedConnection);
        });
        m_timer.start(5);
    }
    QStringList texts;

private:
    static constexpr qint64 kQuestionGraceMs = 2000;
    QTimer m_timer;
    // Each box is a new object; the pointer clears when it goes.
    QPointer<QMessageBox> m_last;
    QPointer<QMessageBox> m_question;
    QElapsedTimer m_questionShown;
};

// A step for the progress window: presses its Cancel once the bar reaches percent.
inline ModalScript::Action cancelAt(int percent, QTimer &poll)
{
    return [percent, &poll](QWidget *commForm) {
        QPointer<QWidget> form(commForm);
        QObject::connect(&poll, &QTimer::timeout, &poll, [form, percent, &poll] {
            if (!form || !form->isVisible())
                return;
            if (form->findChild<QProgressBar *>(QStringLiteral("ProgressBar1"))->value() < percent)
                return;
            poll.stop();
            form->findChild<QPushButton *>(QStringLiteral("CancelButton"))->click();
        });
        poll.start(2);
    };
}

struct SessionRigOptions {
    QString typeId = QStringLiteral("RK8-M");
    int recordCount = 0;    // 0: the type's own count
    QString password;       // the receiver's
    bool sampleMemory = true; // the records of Sample.tvd, else an erased memory
    QByteArray settings;    // more lines for section Setup
};

class SessionRig
{
public:
    explicit SessionRig(const SessionRigOptions &options = {})
        : receiver(presetOf(options))
        , server(receiver, QHostAddress(QHostAddress::LocalHost), 0)
    {
        const SimPreset p = receiver.preset();
        if (options.sampleMemory) {
            const SimDataFileImage image = SimDataFileImage::read(folder.path(QStringLiteral("Sample.tvd")),
                                                                  folder.path(QStringLiteral("Rx.def")));
            receiver.setMemory(p.memoryStart, image.bytes.left(p.memorySize()));
        } else {
            receiver.setMemory(p.memoryStart, QByteArray(p.memorySize(), '\xFF'));
        }
        folder.writeFile(QStringLiteral("Tavrel.ini"),
                         "[Setup]\r\nWelcome=0\r\nConnectionType=1\r\nIPAddress=127.0.0.1\r\nIPPort="
                             + QByteArray::number(server.port()) + "\r\n" + options.settings);
    }

    static SimPreset presetOf(const SessionRigOptions &options)
    {
        SimPreset p = SimPresets::find(TestPaths::dataDir(), options.typeId).value_or(SimPreset{});
        if (options.recordCount > 0)
            p.recordCount = options.recordCount;
        p.password = options.password;
        return p;
    }

    MainWindow &start(const QStringList &arguments = {})
    {
        window = std::make_unique<MainWindow>(AppPaths(folder.dir()), arguments);
        window->show();
        return *window;
    }

    MainContext &context() { return window->context(); }
    MainActions &actions() { return window->actions(); }
    const DocumentState &document() { return window->context().state.document; }

    // Opens a copy of the sample data file as the file given on the command line.
    QString sampleCopy(const QString &name = QStringLiteral("Data.tvd"))
    {
        const QString path = folder.path(name);
        QFile::copy(folder.path(QStringLiteral("Sample.tvd")), path);
        QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::WriteOwner);
        return path;
    }

    // The login dialog: types a password and presses OK.
    static ModalScript::Action typePassword(const QString &password)
    {
        return [password](QWidget *dialog) {
            dialog->findChild<QLineEdit *>(QStringLiteral("EditPassword"))->setText(password);
            dialog->findChild<QPushButton *>(QStringLiteral("OKButton"))->click();
        };
    }

    // Non-empty records of the list as raw text with their comments.
    QStringList recordTexts()
    {
        QStringList texts;
        const RecordList &records = context().records;
        for (qsizetype k = 1; k < records.size(); ++k) {
            const UserRecord &r = records.at(k);
            if (!r.empty)
                texts << QStringLiteral("%1 %2 %3").arg(r.position).arg(r.raw, r.user1);
        }
        return texts;
    }

    ProgramFolder folder;
    SimReceiver receiver;
    SimTcpServer server;
    std::unique_ptr<MainWindow> window;
};
