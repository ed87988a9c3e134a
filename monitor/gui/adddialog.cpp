#include "monitor/gui/adddialog.h"

#include <QHBoxLayout>
#include <QHideEvent>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

// Builds a tool window with a large bold instruction and OK and Cancel buttons. open places and
// shows it and starts a timer that toggles the label's underline. OK emits picked with the page
// given to open before closing. Any hide not caused by the window system stops the blinking and
// emits closed.
AddDialog::AddDialog(const QStringList &texts, QWidget *mainWindow)
    : QDialog(mainWindow, Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , m_texts(texts)
    , m_mainWindow(mainWindow)
    , m_label(new QLabel(this))
    , m_blink(new QTimer(this))
{
    setObjectName(QStringLiteral("MonitorAddForm"));
    setModal(false);
    m_label->setObjectName(QStringLiteral("AddLabel"));
    m_label->setAlignment(Qt::AlignCenter);
    QFont large = m_label->font();
    large.setPointSize(large.pointSize() + 6);
    large.setBold(true);
    m_label->setFont(large);
    auto *ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("OKButton"));
    ok->setDefault(true);
    auto *cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("CancelButton"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    buttons->addStretch(1);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_label);
    layout->addLayout(buttons);

    m_blink->setInterval(kBlinkMs);
    connect(m_blink, &QTimer::timeout, this, [this] {
        QFont f = m_label->font();
        f.setUnderline(!f.underline());
        m_label->setFont(f);
    });
    connect(ok, &QPushButton::clicked, this, [this] {
        Q_EMIT picked(m_page);
        close();
    });
    connect(cancel, &QPushButton::clicked, this, &QWidget::close);
}

void AddDialog::open(int page)
{
    m_page = page;
    setWindowTitle(m_texts.value(73));
    m_label->setText(m_texts.value(74));
    adjustSize();
    if (m_mainWindow) {
        const QRect main = m_mainWindow->frameGeometry();
        // Keeps kOffset pixels from the main window's right and top edges: for a main right edge
        // at 1000 and a frame 200 wide, x is 771, so the frame ends at 970.
        move(main.right() - kOffset - frameGeometry().width() + 1, main.top() + kOffset);
    }
    m_blink->start();
    show();
    raise();
}

bool AddDialog::underlined() const
{
    return m_label->font().underline();
}

void AddDialog::hideEvent(QHideEvent *event)
{
    QDialog::hideEvent(event);
    // Hides the window system causes itself, such as minimising, keep the blinking going and send
    // no closed signal.
    if (event->spontaneous())
        return;
    m_blink->stop();
    // The underline is cleared so the label is plain when the dialog opens next.
    QFont f = m_label->font();
    f.setUnderline(false);
    m_label->setFont(f);
    Q_EMIT closed();
}
