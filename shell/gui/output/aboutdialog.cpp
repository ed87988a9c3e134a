/*
 * Shows the version, the receivers of a definition file and two clickable addresses. All captions
 * come from a shared string table. The constructor builds the layout and routes clicks on the
 * address labels to the openUrl callback. prepare stores the version, path and addresses.
 * showEvent then fills every text and re-reads the receiver file each time the program shows the
 * dialog, so prepare must come before show.
 */
#include "shell/gui/output/aboutdialog.h"

#include "model/gui/messages.h"

#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace {

// Builds a label drawn like a link, using the palette's link colour, an underline and a pointing
// cursor. Plain-text format shows the address literally, never as markup.
QLabel *addressLabel(QWidget *parent, const char *name)
{
    auto *label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    label->setCursor(Qt::PointingHandCursor);
    label->setTextFormat(Qt::PlainText);
    QFont font = label->font();
    font.setUnderline(true);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, palette.color(QPalette::Link));
    label->setPalette(palette);
    return label;
}

// Turns a click on the label into a call.
class ClickFilter final : public QObject
{
public:
    ClickFilter(QObject *parent, std::function<void()> action)
        : QObject(parent)
        , m_action(std::move(action))
    {
    }

protected:
    // Any mouse-button release on the watched label runs the action and is consumed. All other
    // events pass on.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::MouseButtonRelease) {
            m_action();
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_action;
};

} // namespace

// m_texts keeps a reference to texts, so the string list must outlive the dialog.
AboutDialog::AboutDialog(const QStringList &texts, std::function<void(const QUrl &)> openUrl, QWidget *parent)
    : QDialog(parent)
    , m_texts(texts)
    , m_openUrl(std::move(openUrl))
    , m_productLabel(new QLabel(this))
    , m_versionLabel(new QLabel(this))
    , m_numberLabel(new QLabel(this))
    , m_supportLabel(new QLabel(this))
    , m_receiverList(new QPlainTextEdit(this))
    , m_webLabel(addressLabel(this, "WebLabel"))
    , m_mailLabel(addressLabel(this, "MailLabel"))
    , m_closeButton(new QPushButton(this))
{
    setObjectName(QStringLiteral("AboutForm"));
    setModal(true);
    auto *title = new QLabel(QStringLiteral("Tavrel"), this);
    title->setObjectName(QStringLiteral("ProductName"));
    QFont big = title->font();
    big.setBold(true);
    // The title is bold at twice the default point size.
    big.setPointSizeF(big.pointSizeF() * 2);
    title->setFont(big);
    m_productLabel->setObjectName(QStringLiteral("CommLabel"));
    m_versionLabel->setObjectName(QStringLiteral("VersionLabel"));
    m_numberLabel->setObjectName(QStringLiteral("NumberLabel"));
    m_supportLabel->setObjectName(QStringLiteral("SupportLabel"));
    m_receiverList->setObjectName(QStringLiteral("RxEdit"));
    m_receiverList->setReadOnly(true);
    m_receiverList->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_receiverList->setMinimumHeight(140);
    m_closeButton->setObjectName(QStringLiteral("CloseButton"));
    m_closeButton->setDefault(true);

    auto *version = new QHBoxLayout;
    version->addWidget(m_versionLabel);
    version->addWidget(m_numberLabel);
    version->addStretch();
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_closeButton);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(title);
    layout->addWidget(m_productLabel);
    layout->addLayout(version);
    layout->addSpacing(6);
    layout->addWidget(m_supportLabel);
    // Stretch factor 1 gives the receiver list all extra height when the dialog is resized.
    layout->addWidget(m_receiverList, 1);
    layout->addWidget(m_webLabel);
    layout->addWidget(m_mailLabel);
    layout->addLayout(buttons);
    resize(380, 400);

    connect(m_closeButton, &QPushButton::clicked, this, &QDialog::accept);
    // The lambdas read m_addresses at click time, so they use the addresses of the latest prepare.
    m_webLabel->installEventFilter(new ClickFilter(this, [this] { m_openUrl(QUrl(m_addresses.web)); }));
    m_mailLabel->installEventFilter(
        new ClickFilter(this, [this] { m_openUrl(QUrl(QStringLiteral("mailto:") + m_addresses.mail)); }));
}

void AboutDialog::prepare(const QString &version, const QString &rxDefPath, const AboutInfo::Addresses &addresses)
{
    m_numberLabel->setText(version);
    m_rxDefPath = rxDefPath;
    m_addresses = addresses;
}

void AboutDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Spontaneous shows, such as those sent by the window system, return early, so the texts and
    // receiver file are refreshed only when the program shows the dialog.
    if (event->spontaneous())
        return;
    setWindowTitle(m_texts.value(190));
    m_productLabel->setText(m_texts.value(191));
    m_versionLabel->setText(m_texts.value(192));
    m_supportLabel->setText(m_texts.value(193));
    m_closeButton->setText(m_texts.value(194));
    m_webLabel->setText(m_addresses.web);
    // An empty address hides its label.
    m_webLabel->setVisible(!m_addresses.web.isEmpty());
    m_mailLabel->setText(m_addresses.mail);
    m_mailLabel->setVisible(!m_addresses.mail.isEmpty());
    readReceivers();
}

void AboutDialog::readReceivers()
{
    // A failed read leaves the list empty rather than keeping old entries, and reports the file's
    // native path. Only a successful read moves the focus to Close.
    const std::optional<QList<AboutInfo::Receiver>> read = AboutInfo::readReceivers(m_rxDefPath);
    m_receivers = read.value_or(QList<AboutInfo::Receiver>());
    QStringList names;
    for (const AboutInfo::Receiver &receiver : std::as_const(m_receivers))
        names.append(receiver.name);
    m_receiverList->setPlainText(names.join(QLatin1Char('\n')));
    if (!read) {
        Messages::error(this, m_texts.value(80) + QStringLiteral(" - ") + QDir::toNativeSeparators(m_rxDefPath));
        return;
    }
    m_closeButton->setFocus();
}
