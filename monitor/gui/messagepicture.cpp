/*
 * Loads the picture a message names, falling back to a logo drawn in code. read rejects a file
 * over 16 MiB or one whose header reports a side over 8192 before any decoding, and it rejects any
 * file that fails to decode. load scales a larger picture into 180 x 100, and isUsable runs the
 * same read so that it agrees with load.
 */
#include "monitor/gui/messagepicture.h"

#include <QFileInfo>
#include <QFont>
#include <QImageReader>
#include <QLinearGradient>
#include <QPainter>

namespace MessagePicture {

namespace {

// Anything beyond this is no picture for a message window, however well formed.
constexpr qint64 kMaxFileBytes = 16 * 1024 * 1024;
constexpr int kMaxSide = 8192;

QImage read(const QString &path)
{
    const QFileInfo info(path);
    if (path.isEmpty() || !info.isFile() || info.size() > kMaxFileBytes)
        return {};
    QImageReader reader(path);
    // QImageReader::size reads only the header, and a format that cannot report its size fails
    // here as well.
    const QSize size = reader.size();
    if (!size.isValid() || size.width() > kMaxSide || size.height() > kMaxSide)
        return {};
    QImage image;
    if (!reader.read(&image))
        return {};
    return image;
}

} // namespace

QPixmap builtIn()
{
    QPixmap logo(125, 41);
    logo.fill(Qt::transparent);
    QPainter p(&logo);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient shade(0, 0, 0, 41);
    shade.setColorAt(0, QColor(0x2B, 0x57, 0x9A));
    shade.setColorAt(1, QColor(0x14, 0x2E, 0x5C));
    p.setBrush(shade);
    p.setPen(Qt::NoPen);
    p.drawRoundedRect(QRectF(0.5, 0.5, 124, 40), 6, 6);
    // Three arcs for the radio waves.
    p.setPen(QPen(QColor(0xF2, 0xB7, 0x05), 2.5));
    for (int i = 0; i < 3; ++i) {
        const int r = 6 + 5 * i;
        // The angles are in sixteenths of a degree, starting at -45° and spanning 90°, so the arcs
        // of radius 6, 11 and 16 open to the right of the dot at (18, 20.5).
        p.drawArc(QRectF(18 - r, 20.5 - r, 2 * r, 2 * r), -45 * 16, 90 * 16);
    }
    p.setBrush(QColor(0xF2, 0xB7, 0x05));
    p.setPen(Qt::NoPen);
    p.drawEllipse(QPointF(18, 20.5), 3, 3);
    QFont font(QStringLiteral("Sans Serif"));
    font.setPixelSize(20);
    font.setBold(true);
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(QRect(40, 0, 82, 41), Qt::AlignVCenter | Qt::AlignLeft, QStringLiteral("Tavrel"));
    return logo;
}

QPixmap load(const QString &path)
{
    const QImage image = read(path);
    if (image.isNull())
        return builtIn();
    // For example, 360 x 100 becomes 180 x 50.
    if (image.width() > kMaxWidth || image.height() > kMaxHeight)
        return QPixmap::fromImage(image.scaled(kMaxWidth, kMaxHeight, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    return QPixmap::fromImage(image);
}

bool isUsable(const QString &path)
{
    return !read(path).isNull();
}

} // namespace MessagePicture
