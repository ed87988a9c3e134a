#pragma once

#include "protocol/transferquestions.h"

#include <QPointer>
#include <QStringList>
#include <QWidget>

// Asks the transfer's questions in a message box on the interface thread,
// while the worker that asked waits for the answer.
class TransferQuestionBox final : public TransferQuestions
{
public:
    // parent: the window the box belongs to; it lives on the interface thread.
    TransferQuestionBox(const QStringList &texts, QWidget *parent);

    bool askCancel(const UserMessage &question) override;

private:
    bool ask(const UserMessage &question);

    const QStringList &m_texts;
    QPointer<QWidget> m_parent;
};
