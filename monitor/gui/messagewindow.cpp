/*
 * Shows one message in a small tool window, with a coloured, word-wrapped text label across the
 * top and a picture centred below it. showMessage fills both parts, chooses between the named
 * picture and the built-in one, and sizes the label and the window within fixed limits before
 * placing the picture. resizeEvent places the picture again, so the layout follows any later
 * resize. setColours repaints only the label and keeps the colours for colours(), so a timer can
 * swap them again and again. Closing the window hides it and does not destroy it.
 */
#include "monitor/gui/messagewindow.h"

#include "monitor/gui/messagepicture.h"

#include <QCloseEvent>
#include <QLabel>

namespace {

// The window size stays within these limits through setMinimumSize/setMaximumSize and the clamps
// in showMessage. kBorder is the label's margin and also the unit of padding used in the size
// sums.
constexpr int kMinWidth = 200;
constexpr int kMaxWidth = 600;
constexpr int kMinHeight = 150;
constexpr int kMaxHeight = 200;
constexpr int kBorder = 3;

QColor colourOf(Rgb rgb)
{
    return QColor::fromRgb(QRgb(rgb));
}

} // namespace

MessageWindow::MessageWindow(QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint)
    , m_label(new QLabel(this))
    , m_picture(new QLabel(this))
{
    setObjectName(QStringLiteral("MonitorMessageForm"));
    setWindowTitle(QStringLiteral("Message"));
    // It appears on top but leaves the keyboard where the operator is working.
    setAttribute(Qt::WA_ShowWithoutActivating);
    m_label->setObjectName(QStringLiteral("MessageLabel"));
    m_label->setAutoFillBackground(true);
    m_label->setWordWrap(true);
    m_label->setAlignment(Qt::AlignCenter);
    m_label->setContentsMargins(kBorder, kBorder, kBorder, kBorder);
    m_picture->setObjectName(QStringLiteral("MessageImage"));
    m_picture->setAlignment(Qt::AlignCenter);
    setMinimumSize(kMinWidth, kMinHeight);
    setMaximumSize(kMaxWidth, kMaxHeight);
}

void MessageWindow::showMessage(const QString &caption, const QString &text, const MessageLook &look,
                                const QString &picture)
{
    setWindowTitle(caption);
    QFont font(look.fontName);
    // A point size of zero or less is raised to 1, so setPointSize always gets a positive size.
    font.setPointSize(std::max(look.fontSize, 1));
    m_label->setFont(font);
    m_label->setText(text);
    setColours(look.colours);
    // The result is kept so that showsOwnPicture can tell the named file apart from the built-in
    // fallback.
    m_ownPicture = MessagePicture::isUsable(picture);
    m_picture->setPixmap(m_ownPicture ? MessagePicture::load(picture) : MessagePicture::builtIn());
    m_picture->adjustSize();
    // Sized to the content within the limits of a message window.
    const int textWidth = std::max(m_label->fontMetrics().horizontalAdvance(text) + 4 * kBorder,
                                   m_picture->width() + 4 * kBorder);
    // For example, a 500 px text gives 500 + 12 = 512, which is within limits. An 80 px text with
    // a 100 px picture gives max(92, 112) = 112, which is raised to 200.
    const int width = std::clamp(textWidth, kMinWidth, kMaxWidth);
    m_label->setFixedWidth(width);
    const int labelHeight = m_label->heightForWidth(width);
    // This is the wrapped text's height at that width, but never less than one line plus borders,
    // so an empty text still keeps one line of height.
    m_label->setFixedHeight(std::max(labelHeight, m_label->fontMetrics().height() + 2 * kBorder));
    // The height is the label plus the picture plus padding, held to 150..200. Content taller than
    // that is cut off by the window instead of making it grow.
    resize(width, std::clamp(m_label->height() + m_picture->height() + 4 * kBorder, kMinHeight, kMaxHeight));
    placePicture();
}

void MessageWindow::setColours(const MessageColours &colours)
{
    m_colours = colours;
    QPalette pal = m_label->palette();
    pal.setColor(QPalette::Window, colourOf(colours.background));
    pal.setColor(QPalette::WindowText, colourOf(colours.text));
    m_label->setPalette(pal);
    m_label->update();
}

void MessageWindow::setFontName(const QString &name)
{
    QFont font = m_label->font();
    font.setFamily(name);
    m_label->setFont(font);
}

QString MessageWindow::text() const
{
    return m_label->text();
}

void MessageWindow::closeEvent(QCloseEvent *event)
{
    hide();
    // Ignoring the event keeps the widget alive after hiding it, so the owner can show it again.
    event->ignore();
}

void MessageWindow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placePicture();
}

// The label spans the width; the picture is centred under it, half-way down the rest.
void MessageWindow::placePicture()
{
    m_label->setFixedWidth(width());
    m_label->move(0, 0);
    const int labelBottom = m_label->y() + m_label->height();
    // For example, with a window 300 high, a label bottom of 100 and a picture 60 high: (300 +
    // 100) / 2 − 30 = 170, so the picture's centre sits at 200. The max stops the picture from
    // overlapping the label when little room is left.
    const int top = (height() + labelBottom) / 2 - m_picture->height() / 2;
    m_picture->move((width() - m_picture->width()) / 2, std::max(top, labelBottom));
}
