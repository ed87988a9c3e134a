/*
 * Shows a modal progress window while a transfer worker runs on its own thread. run() connects the
 * worker's progress and end signals as queued connections, hands the worker the question box,
 * starts it and enters the dialog loop. Only the worker's end closes the window, with Accepted.
 * The Cancel button, Escape and the close request all go to cancel(), which records the press and
 * asks the worker to stop. After the loop, run() removes the connections and the question box and
 * returns the worker's result together with the cancel flag.
 */
#include "protocol/gui/transferprogressdialog.h"

#include <QCloseEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int kCaption = 2;
constexpr int kUploadLabel = 75;
constexpr int kDownloadLabel = 76;

} // namespace

TransferProgressDialog::TransferProgressDialog(const QStringList &texts, QWidget *parent)
    : QDialog(parent)
    , m_texts(texts)
    , m_questions(texts, this)
{
    setObjectName(QStringLiteral("CommForm"));
    // The hints list no close button, so the title bar offers none.
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::CustomizeWindowHint);
    setModal(true);
    m_label = new QLabel(this);
    m_label->setObjectName(QStringLiteral("Label1"));
    m_label->setMinimumWidth(320);
    m_bar = new QProgressBar(this);
    m_bar->setObjectName(QStringLiteral("ProgressBar1"));
    m_bar->setRange(0, 100);
    m_cancelButton = new QPushButton(QStringLiteral("Cancel"), this);
    m_cancelButton->setObjectName(QStringLiteral("CancelButton"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_label);
    layout->addWidget(m_bar);
    layout->addWidget(m_cancelButton, 0, Qt::AlignHCenter);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    connect(m_cancelButton, &QPushButton::clicked, this, [this] { cancel(); });
}

TransferProgressDialog::Outcome TransferProgressDialog::run(TransferWorker &worker, TransferWorker::Order order)
{
    setWindowTitle(m_texts.value(kCaption));
    m_label->setText(m_texts.value(order == TransferWorker::Order::Upload ? kUploadLabel : kDownloadLabel));
    m_bar->setValue(0);
    m_cancelButton->setEnabled(true);
    // The per-run state is reset, so the same dialog can serve later transfers.
    m_cancelPressed = false;
    m_ended = false;
    m_worker = &worker;
    worker.setQuestions(&m_questions);
    // The worker's signals come from its own thread: queued to this window.
    const QMetaObject::Connection progress =
        connect(&worker, &TransferWorker::progressChanged, this, [this](int percent) { m_bar->setValue(percent); },
                Qt::QueuedConnection);
    const QMetaObject::Connection ended = connect(
        &worker, &TransferWorker::transferEnded, this,
        [this] {
            // m_ended is set before done(), so reject() and closeEvent() let the window close from
            // then on.
            m_ended = true;
            done(QDialog::Accepted);
        },
        Qt::QueuedConnection);
    // The worker starts only after both connections exist, so an early end signal is not lost.
    worker.start(order);
    exec();
    // Disconnecting keeps later signals from this worker away from the reused window.
    disconnect(progress);
    disconnect(ended);
    worker.setQuestions(nullptr);
    m_worker = nullptr;
    m_bar->setValue(0);
    m_cancelButton->setEnabled(true);
    // cancelPressed is reported even if the worker went on to finish after the press.
    return {worker.result(), m_cancelPressed};
}

void TransferProgressDialog::cancel()
{
    m_cancelPressed = true;
    // Outside run() m_worker is null, so cancel() then only sets the flag.
    if (m_worker)
        m_worker->requestCancel();
}

void TransferProgressDialog::reject()
{
    // Before the worker has ended, Escape only requests cancel and the window stays open.
    if (m_ended)
        QDialog::reject();
    else
        cancel();
}

void TransferProgressDialog::closeEvent(QCloseEvent *event)
{
    if (m_ended) {
        QDialog::closeEvent(event);
        return;
    }
    event->ignore();
    cancel();
}
