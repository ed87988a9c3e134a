/*
 * Shows a window-modal dialog with a pause's text and a 0–100 bar, driven by the mode through
 * start, setProgress and finish. Cancel, Escape or closing only disables Cancel and emits
 * cancelled, so the window stays up until finish hides it.
 */
#include "online/gui/pausewindow.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Index of the entry in texts that is used as the window title.
constexpr int kCaption = 2;

} // namespace

PauseWindow::PauseWindow(const QStringList &texts, QWidget *parent)
    : QDialog(parent)
    , m_texts(texts)
    , m_label(new QLabel(this))
    , m_bar(new QProgressBar(this))
    , m_cancel(new QPushButton(QStringLiteral("Cancel"), this))
{
    setObjectName(QStringLiteral("PauseForm"));
    setWindowModality(Qt::WindowModal);
    m_bar->setRange(0, 100);
    m_bar->setObjectName(QStringLiteral("ProgressBar1"));
    m_cancel->setObjectName(QStringLiteral("CancelButton"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_label);
    layout->addWidget(m_bar);
    layout->addWidget(m_cancel, 0, Qt::AlignHCenter);
    connect(m_cancel, &QPushButton::clicked, this, &PauseWindow::reject);
    setMinimumWidth(320);
}

void PauseWindow::start(int entry)
{
    setWindowTitle(m_texts.value(kCaption));
    // QStringList::value gives an empty text for an entry outside the list.
    m_label->setText(m_texts.value(entry));
    m_bar->setValue(0);
    m_cancel->setEnabled(true);
    // Shown without a loop of its own: the pause runs on the window's timers.
    open();
}

void PauseWindow::setProgress(int percent)
{
    m_bar->setValue(percent);
}

int PauseWindow::progress() const
{
    return m_bar->value();
}

void PauseWindow::finish()
{
    m_bar->setValue(0);
    hide();
}

void PauseWindow::reject()
{
    // The base reject is not called, so the window stays open. Disabling Cancel stops a second
    // click from emitting again.
    m_cancel->setEnabled(false);
    Q_EMIT cancelled();
}
