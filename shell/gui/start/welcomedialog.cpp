/*
 * Builds the welcome window: a column of command buttons with their labels, the recent-file and
 * connection labels, a profile combo with its open button, and a don't-show-again box. Each button
 * reports through `clicked` with its `Button` value, and the profile combo reports user choices
 * through `profileChosen`. Buttons are kept in `m_buttons` in the order `addButton` is called, and
 * that position is what `setButtonEnabled` and `applyTexts` look them up by, so the calls must
 * follow the enum order New, Open, OpenRecent, Login, Monitor, Setup, OpenProfile. Label texts are
 * entries of the shared language table, applied on each `prepare`.
 */
#include "shell/gui/start/welcomedialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Creates a child label with the given object name and no text; its text is set later.
QLabel *namedLabel(QWidget *parent, const char *name)
{
    auto *label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    return label;
}

} // namespace

WelcomeDialog::WelcomeDialog(const QStringList &texts, QWidget *parent)
    : QDialog(parent)
    , m_texts(texts)
    , m_recentLabel(namedLabel(this, "LabelRecent"))
    , m_connectionLabel(namedLabel(this, "LabelConn"))
    , m_profileCombo(new QComboBox(this))
    , m_showBox(new QCheckBox(this))
{
    setObjectName(QStringLiteral("WelcomeForm"));
    // Modeless, so the main window stays usable while this window is open.
    setModal(false);
    m_profileCombo->setObjectName(QStringLiteral("ConnCombo"));
    m_profileCombo->setMinimumWidth(200);
    m_showBox->setObjectName(QStringLiteral("ShowBox"));
    // The bold font is derived from the recent label's own font and shared with the connection
    // label.
    QFont bold = m_recentLabel->font();
    bold.setBold(true);
    m_recentLabel->setFont(bold);
    m_connectionLabel->setFont(bold);

    auto *prompt = namedLabel(this, "Label1");
    QFont big = prompt->font();
    big.setBold(true);
    // The prompt is 1.3 times the base size; for example, 9 pt becomes 11.7 pt.
    big.setPointSizeF(big.pointSizeF() * 1.3);
    prompt->setFont(big);
    // Each label is stored with its language entry number; `applyTexts` fills in the text later.
    m_labels.append({prompt, 162});

    auto *grid = new QGridLayout;
    // In each row, the button goes in column 0, its label in column 1 and the optional extra
    // widget in column 2. Column 2 is the one that stretches, as set below.
    const auto row = [&](int r, const char *labelName, int entry, QWidget *button, QWidget *extra = nullptr) {
        QLabel *label = namedLabel(this, labelName);
        m_labels.append({label, entry});
        grid->addWidget(button, r, 0);
        grid->addWidget(label, r, 1);
        if (extra)
            grid->addWidget(extra, r, 2);
    };
    // These calls, together with the OpenProfile one further down, create the buttons in enum
    // order, which the index lookup in `m_buttons` depends on.
    row(0, "LabelNew", 163, addButton(Button::New, "BtnNew", QStringLiteral("new")));
    row(1, "LabelOpen", 164, addButton(Button::Open, "BtnOpen", QStringLiteral("open")));
    row(2, "LabelOpen2", 165, addButton(Button::OpenRecent, "BtnOpen2", QStringLiteral("open")), m_recentLabel);
    row(3, "LabelLogin", 33, addButton(Button::Login, "BtnLogin", QStringLiteral("login")));
    row(4, "LabelMonitor", 230, addButton(Button::Monitor, "BitBtn1", QStringLiteral("monitor")));
    row(5, "LabelSetup", 19, addButton(Button::Setup, "BtnSetup", QStringLiteral("logger")), m_connectionLabel);
    grid->setColumnStretch(2, 1);

    auto *profileRow = new QHBoxLayout;
    QLabel *profileLabel = namedLabel(this, "ConnLabel");
    m_labels.append({profileLabel, 109});
    profileLabel->setBuddy(m_profileCombo);
    // An empty icon name leaves this button without an icon; its text comes from entry 64 in
    // `applyTexts`.
    QPushButton *openProfile = addButton(Button::OpenProfile, "ConnOpenButton", QString());
    profileRow->addWidget(profileLabel);
    profileRow->addWidget(m_profileCombo, 1);
    profileRow->addWidget(openProfile);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(prompt);
    layout->addLayout(grid);
    layout->addSpacing(8);
    layout->addLayout(profileRow);
    layout->addWidget(m_showBox);

    // `activated` fires only on a user's choice, not on the `setCurrentIndex` in `prepare`. So
    // `profileChosen` means the user picked a profile.
    connect(m_profileCombo, &QComboBox::activated, this, [this](int index) {
        setButtonEnabled(Button::OpenProfile, index >= 0);
        Q_EMIT profileChosen(index);
    });
}

QPushButton *WelcomeDialog::addButton(Button button, const char *name, const QString &icon)
{
    auto *push = new QPushButton(this);
    push->setObjectName(QLatin1String(name));
    // With auto-default off, a focused button does not become the dialog's default, so Enter does
    // not press it.
    push->setAutoDefault(false);
    if (!icon.isEmpty()) {
        // The icon is loaded from the resource path built from the name, for example
        // `:/icons/new.png` for "new".
        push->setIcon(QIcon(QStringLiteral(":/icons/%1.png").arg(icon)));
        push->setIconSize(QSize(24, 24));
    }
    m_buttons.append(push);
    // Each button's lambda holds its own `Button` value, so one signal serves all seven buttons.
    connect(push, &QPushButton::clicked, this, [this, button] { Q_EMIT clicked(button); });
    return push;
}

void WelcomeDialog::applyTexts()
{
    // `QStringList::value` gives an empty string for an entry beyond the table, so a short table
    // leaves texts blank.
    setWindowTitle(m_texts.value(161));
    for (const auto &[label, entry] : std::as_const(m_labels))
        label->setText(m_texts.value(entry));
    // `int(Button::OpenProfile)` is 6, the seventh button created.
    m_buttons.at(int(Button::OpenProfile))->setText(m_texts.value(64));
    m_showBox->setText(m_texts.value(166));
}

void WelcomeDialog::prepare(const QString &recentFile, const QString &connectionText, const QStringList &profileNames,
                            int selected)
{
    applyTexts();
    // With no recent file, the label shows "-" and the OpenRecent button is disabled.
    m_recentLabel->setText(recentFile.isEmpty() ? QStringLiteral("-") : recentFile);
    setButtonEnabled(Button::OpenRecent, !recentFile.isEmpty());
    setConnectionText(connectionText);
    m_profileCombo->clear();
    m_profileCombo->addItems(profileNames);
    // A `selected` of -1 leaves the combo without a current item, and the open button then stays
    // disabled.
    m_profileCombo->setCurrentIndex(selected);
    setButtonEnabled(Button::OpenProfile, selected >= 0);
}

void WelcomeDialog::setConnectionText(const QString &text)
{
    m_connectionLabel->setText(text);
}

void WelcomeDialog::setButtonEnabled(Button button, bool enabled)
{
    m_buttons.at(int(button))->setEnabled(enabled);
}

int WelcomeDialog::selectedProfile() const
{
    // -1 when the combo is empty or nothing is selected.
    return m_profileCombo->currentIndex();
}

QString WelcomeDialog::selectedProfileName() const
{
    // Empty when nothing is selected.
    return m_profileCombo->currentText();
}

bool WelcomeDialog::dontShowAgain() const
{
    return m_showBox->isChecked();
}
