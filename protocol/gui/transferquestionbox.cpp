/*
 * Asks a transfer's yes/no questions in a message box on the thread of the parent window. When the
 * question comes from another thread, askCancel() blocks that thread until the answer is given,
 * and returns true for Yes or when there is no window.
 */
#include "protocol/gui/transferquestionbox.h"

#include "model/gui/messages.h"

#include <QMetaObject>
#include <QThread>

TransferQuestionBox::TransferQuestionBox(const QStringList &texts, QWidget *parent)
    : m_texts(texts)
    , m_parent(parent)
{
}

bool TransferQuestionBox::ask(const UserMessage &question)
{
    // Yes is the default button.
    return Messages::question(m_parent, QStringLiteral("Tavrel"), question.text(m_texts),
                              QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes)
        == QMessageBox::Yes;
}

bool TransferQuestionBox::askCancel(const UserMessage &question)
{
    // Without a window to ask in, Cancel stops.
    QWidget *parent = m_parent;
    if (!parent)
        return true;
    // On the window's own thread the box is shown directly, since a blocking queued call to the
    // calling thread would deadlock.
    if (QThread::currentThread() == parent->thread())
        return ask(question);
    // stop stays true if the queued call does not run.
    bool stop = true;
    QMetaObject::invokeMethod(parent, [this, &question, &stop] { stop = ask(question); }, Qt::BlockingQueuedConnection);
    return stop;
}
