/*
 * Provides a modal dialog that edits one MonitorMessage. buildControls creates, lays out and wires
 * the widgets once, and applyTexts fills their captions from the shared text list. setMessage
 * loads a message into the controls, and message() reads them back, replacing out-of-range values
 * with defaults. m_storedActivation holds the user's own bring-to-front choice, so that
 * showWindowToggled can force that box on while a window is chosen and restore the choice
 * afterwards. updateEnabled enables the sound-file controls only for the own-file sound code.
 */
#include "monitor/gui/messagedialog.h"

#include "monitor/messagestyle.h"
#include "monitor/soundplan.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace {

// The size that message() uses when the size box holds no number or one below kSmallestSize.
constexpr int kDefaultSize = 8;
constexpr int kSmallestSize = 4;
// Labels: message text, background colour, size, sound, sound file, picture.
constexpr std::array<int, 6> kLabelEntries = {233, 234, 257, 236, 237, 255};
// Sound list after "-": codes 1 to 6.
constexpr std::array<int, 6> kSoundEntries = {260, 261, 262, 263, 265, 264};

// Naming and returning the widget lets each control be created and named in one expression.
template<typename W>
W *named(W *widget, const char *name)
{
    widget->setObjectName(QLatin1String(name));
    return widget;
}

// A swatch filled inside a 1-pixel margin and framed in black.
QIcon swatchIcon(int code, const QSize &size)
{
    QPixmap pixmap(size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setPen(Qt::black);
    p.setBrush(QColor::fromRgb(QRgb(MessageStyle::swatch(code))));
    // The outline is drawn one pixel wider and taller than the rectangle, hence the minus 3: on
    // the 80 x 16 swatch it covers x 1 to 78 and y 1 to 14, leaving a transparent pixel on every
    // side.
    p.drawRect(QRect(1, 1, size.width() - 3, size.height() - 3));
    return QIcon(pixmap);
}

} // namespace

MessageDialog::MessageDialog(const QStringList &texts, QWidget *parent)
    : QDialog(parent)
    , m_texts(texts)
{
    setObjectName(QStringLiteral("MonitorEditForm"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setModal(true);
    buildControls();
}

void MessageDialog::buildControls()
{
    auto *grid = new QGridLayout;
    // There is one label per kLabelEntries entry, so index 4 is the sound file label and index 5
    // is the picture label, the ones updateEnabled and showWindowToggled switch.
    for (size_t i = 0; i < kLabelEntries.size(); ++i)
        m_labels.append(new QLabel(this));
    m_textEdit = named(new QLineEdit(this), "MessageEdit");
    m_colourCombo = named(new QComboBox(this), "ColorCombo");
    const QSize swatch(80, 16);
    m_colourCombo->setIconSize(swatch);
    // The item index is the colour code, which setMessage and message() rely on.
    for (int code = 0; code < MessageStyle::kColourCount; ++code)
        m_colourCombo->addItem(swatchIcon(code, swatch), QString());
    m_sizeCombo = named(new QComboBox(this), "SizeCombo");
    // Other sizes can be typed, but NoInsert keeps them out of the 8 to 24 list.
    m_sizeCombo->setEditable(true);
    m_sizeCombo->setInsertPolicy(QComboBox::NoInsert);
    for (int size = 8; size <= 24; size += 2)
        m_sizeCombo->addItem(QString::number(size));
    m_soundCombo = named(new QComboBox(this), "SoundCombo");
    m_soundFileEdit = named(new QLineEdit(this), "SoundFileEdit");
    m_soundOpenButton = named(new QPushButton(this), "SoundOpenButton");
    m_playButton = named(new QPushButton(this), "PlayButton");
    m_blinkBox = named(new QCheckBox(this), "BlinkBox");
    m_activationBox = named(new QCheckBox(this), "ActivationBox");
    m_windowBox = named(new QCheckBox(this), "WindowBox");
    m_pictureEdit = named(new QLineEdit(this), "PictureEdit");
    m_pictureOpenButton = named(new QPushButton(this), "PictureOpenButton");
    m_sizeNote = named(new QLabel(this), "PictureSizeLabel");

    // The first four labels pair with these fields on rows 0 to 3. After them come blink on row 4,
    // the sound file on row 5, activation on 6, window on 7, the picture on 8 and the size note on
    // 9.
    const QList<QWidget *> fields = {m_textEdit, m_colourCombo, m_sizeCombo, m_soundCombo};
    int row = 0;
    for (int i = 0; i < fields.size(); ++i, ++row) {
        m_labels.at(i)->setBuddy(fields.at(i));
        grid->addWidget(m_labels.at(i), row, 0);
        grid->addWidget(fields.at(i), row, 1, 1, 3);
    }
    grid->addWidget(m_blinkBox, row++, 1, 1, 3);
    m_labels.at(4)->setBuddy(m_soundFileEdit);
    grid->addWidget(m_labels.at(4), row, 0);
    grid->addWidget(m_soundFileEdit, row, 1);
    grid->addWidget(m_soundOpenButton, row, 2);
    grid->addWidget(m_playButton, row++, 3);
    grid->addWidget(m_activationBox, row++, 1, 1, 3);
    grid->addWidget(m_windowBox, row++, 1, 1, 3);
    m_labels.at(5)->setBuddy(m_pictureEdit);
    grid->addWidget(m_labels.at(5), row, 0);
    grid->addWidget(m_pictureEdit, row, 1);
    grid->addWidget(m_pictureOpenButton, row++, 2);
    grid->addWidget(m_sizeNote, row++, 1, 1, 3);
    grid->setColumnStretch(1, 1);
    m_textEdit->setMinimumWidth(280);

    auto *ok = named(new QPushButton(QStringLiteral("OK"), this), "OKButton");
    ok->setDefault(true);
    auto *cancel = named(new QPushButton(QStringLiteral("Cancel"), this), "CancelButton");
    // Only OK is the default, so Enter accepts the dialog.
    cancel->setAutoDefault(false);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);

    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_soundCombo, &QComboBox::currentIndexChanged, this, [this] { updateEnabled(); });
    connect(m_windowBox, &QCheckBox::toggled, this, [this](bool on) { showWindowToggled(on); });
    // clicked, unlike toggled, is not sent by setChecked, so the forced ticks from
    // showWindowToggled never overwrite the stored choice.
    connect(m_activationBox, &QCheckBox::clicked, this, [this](bool on) { m_storedActivation = on; });
    connect(m_soundOpenButton, &QPushButton::clicked, this, [this] { chooseSoundFile(); });
    connect(m_pictureOpenButton, &QPushButton::clicked, this, [this] { choosePicture(); });
    connect(m_playButton, &QPushButton::clicked, this, [this] {
        const QString path = m_soundFileEdit->text();
        // Play does nothing without a player or when the path is not an existing file.
        if (m_play && QFileInfo(path).isFile())
            m_play(path);
    });
    applyTexts();
}

void MessageDialog::applyTexts()
{
    setWindowTitle(m_texts.value(250));
    for (int i = 0; i < m_labels.size(); ++i)
        m_labels.at(i)->setText(m_texts.value(kLabelEntries[size_t(i)]));
    m_blinkBox->setText(m_texts.value(235));
    m_activationBox->setText(m_texts.value(258));
    m_windowBox->setText(m_texts.value(259));
    m_sizeNote->setText(m_texts.value(225));
    m_soundOpenButton->setText(m_texts.value(238));
    m_pictureOpenButton->setText(m_texts.value(238));
    m_playButton->setText(m_texts.value(227));
    // clear() resets the index to -1. The old index is kept so that refilling the list keeps the
    // chosen sound, and max turns the -1 of the first, empty fill into 0, "-".
    const int sound = m_soundCombo->currentIndex();
    m_soundCombo->clear();
    m_soundCombo->addItem(QStringLiteral("-"));
    for (const int entry : kSoundEntries)
        m_soundCombo->addItem(m_texts.value(entry));
    m_soundCombo->setCurrentIndex(std::max(sound, 0));
}

void MessageDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Only a show requested by the program, not one from the window system, focuses the text and
    // selects it all, so typing replaces it.
    if (!event->spontaneous()) {
        m_textEdit->setFocus();
        m_textEdit->selectAll();
    }
}

void MessageDialog::setMessage(const MonitorMessage &m)
{
    // The sound list must be filled before its index is set below.
    applyTexts();
    m_textEdit->setText(m.text);
    // An unknown colour code selects nothing, and message() then reads it as 0.
    m_colourCombo->setCurrentIndex(m.colour >= 0 && m.colour < MessageStyle::kColourCount ? m.colour : -1);
    m_sizeCombo->setEditText(QString::number(m.size));
    m_soundCombo->setCurrentIndex(m.sound >= 0 && m.sound < SoundPlan::kCodeCount ? m.sound : -1);
    m_soundFileEdit->setText(m.soundFile);
    m_blinkBox->setChecked(m.blink);
    m_pictureEdit->setText(m.picture);
    // This is set before the window box so that showWindowToggled(false) brings back the message's
    // own choice.
    m_storedActivation = m.bringToFront;
    m_activationBox->setChecked(m.bringToFront);
    m_windowBox->setChecked(m.window);
    // setChecked emits toggled only on a change, so this call keeps the dependent controls right
    // when the box keeps its state.
    showWindowToggled(m.window);
    // This is called directly for the same reason: setCurrentIndex may leave the index unchanged
    // and emit nothing.
    updateEnabled();
}

MonitorMessage MessageDialog::message() const
{
    MonitorMessage m;
    m.text = m_textEdit->text();
    m.soundFile = m_soundFileEdit->text();
    m.picture = m_pictureEdit->text();
    m.colour = std::max(m_colourCombo->currentIndex(), 0);
    bool ok = false;
    // " 12 " gives 12, while "3" is below kSmallestSize and "abc" is no number, so both give 8.
    const int size = m_sizeCombo->currentText().trimmed().toInt(&ok);
    m.size = ok && size >= kSmallestSize ? size : kDefaultSize;
    m.sound = std::max(m_soundCombo->currentIndex(), 0);
    m.blink = m_blinkBox->isChecked();
    m.bringToFront = m_activationBox->isChecked();
    m.window = m_windowBox->isChecked();
    return m;
}

void MessageDialog::updateEnabled()
{
    const bool ownFile = m_soundCombo->currentIndex() == SoundPlan::kOwnFile;
    for (QWidget *w : std::initializer_list<QWidget *>{m_soundFileEdit, m_soundOpenButton, m_playButton, m_labels.at(4)})
        w->setEnabled(ownFile);
}

// A window of its own always brings the program forward; the stored choice
// comes back when the window is switched off again.
void MessageDialog::showWindowToggled(bool on)
{
    for (QWidget *w : std::initializer_list<QWidget *>{m_pictureEdit, m_pictureOpenButton, m_labels.at(5), m_sizeNote})
        w->setEnabled(on);
    // With no stored choice, switching the window on ticks and locks the box, and switching it off
    // unticks it again.
    m_activationBox->setChecked(on || m_storedActivation);
    m_activationBox->setEnabled(!on);
}

void MessageDialog::chooseSoundFile()
{
    // A cancelled file dialog returns an empty path, so the old text stays.
    const QString path = QFileDialog::getOpenFileName(this, QString(), m_soundFileEdit->text(),
                                                      QStringLiteral("Sound files (*.wav)"));
    if (!path.isEmpty())
        m_soundFileEdit->setText(path);
}

void MessageDialog::choosePicture()
{
    const QString path = QFileDialog::getOpenFileName(
        this, QString(), m_pictureEdit->text(),
        QStringLiteral("All supported (*.jpg *.jpeg *.bmp *.ico *.emf *.wmf);;JPEG files (*.jpg);;JPEG files (*.jpeg);;"
                       "Bitmaps (*.bmp);;Icons (*.ico);;Enhanced metafiles (*.emf);;Metafiles (*.wmf)"));
    if (!path.isEmpty())
        m_pictureEdit->setText(path);
}
