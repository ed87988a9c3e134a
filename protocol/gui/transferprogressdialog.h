#pragma once

#include "protocol/gui/transferquestionbox.h"
#include "protocol/transferworker.h"

#include <QDialog>
#include <QStringList>

class QLabel;
class QProgressBar;
class QPushButton;

// The progress window of a download or upload: modal while the worker runs,
// with a bar fed from the worker's progress and a Cancel button that asks the
// worker to stop between two records.
class TransferProgressDialog final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TransferProgressDialog)

public:
    struct Outcome {
        bool result = false;
        bool cancelPressed = false;
    };

    explicit TransferProgressDialog(const QStringList &texts, QWidget *parent = nullptr);

    // Gives the worker the order and shows the window until the worker ends.
    Outcome run(TransferWorker &worker, TransferWorker::Order order);

protected:
    // Escape and the window's close button act as Cancel; only the worker's
    // end closes the window.
    void reject() override;
    void closeEvent(QCloseEvent *event) override;

private:
    void cancel();

    const QStringList &m_texts;
    TransferQuestionBox m_questions;
    TransferWorker *m_worker = nullptr;
    bool m_cancelPressed = false;
    bool m_ended = false;
    QLabel *m_label = nullptr;
    QProgressBar *m_bar = nullptr;
    QPushButton *m_cancelButton = nullptr;
};
