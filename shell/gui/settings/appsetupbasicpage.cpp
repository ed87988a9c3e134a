/*
 * Builds the Basic settings page, fills it from an AppSetupValues and writes it back. The
 * constructor creates and lays out every widget, applyTexts sets captions from the text table,
 * load fills the combos and fields, and store copies the widget states back. The text table is
 * held by reference, so it must outlive the page. Each of the five user-label edits is watched by
 * the event filter: on focus loss, labelEditDone restores an empty label to its default text and
 * renames the matching sort-column entry recorded by load. finishLabelEdit does the same for the
 * edit that still has focus, so it belongs before store.
 */
#include "shell/gui/settings/appsetupbasicpage.h"

#include "shell/gui/settings/radiogroup.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// Longest label, in characters, that each user-label edit accepts.
constexpr int kLabelLength = 20;
// Object-name suffixes, one per user field and in field order: field 0 becomes "UserIDLabel" and
// field 1 becomes "User1Label".
const std::array<const char *, 5> kFieldNames = {"ID", "1", "2", "3", "4"};

} // namespace

// Members are initialized in the header's declaration order. m_visibleLabel and the sort widgets
// take m_userGroup and m_sortGroup as parents, so those group boxes must stay declared before
// them.
AppSetupBasicPage::AppSetupBasicPage(const QStringList &texts, QWidget *parent)
    : QWidget(parent)
    , m_texts(texts)
    , m_languageLabel(new QLabel(this))
    , m_languageCombo(new QComboBox(this))
    , m_backupBox(new QCheckBox(this))
    , m_soundGroup(new RadioGroup(QStringLiteral("SoundRadioGroup"), 3, this))
    , m_userGroup(new QGroupBox(this))
    , m_visibleLabel(new QLabel(m_userGroup))
    , m_sortGroup(new QGroupBox(this))
    , m_columnLabel(new QLabel(m_sortGroup))
    , m_columnCombo(new QComboBox(m_sortGroup))
    , m_upButton(new QRadioButton(m_sortGroup))
    , m_downButton(new QRadioButton(m_sortGroup))
{
    setObjectName(QStringLiteral("BasicPage"));
    m_languageLabel->setObjectName(QStringLiteral("LanguageLabel"));
    m_languageCombo->setObjectName(QStringLiteral("LanguageCombo"));
    m_languageLabel->setBuddy(m_languageCombo);
    m_backupBox->setObjectName(QStringLiteral("BackupBox"));
    m_userGroup->setObjectName(QStringLiteral("UserGroup"));
    m_visibleLabel->setObjectName(QStringLiteral("VisibleLabel"));
    m_sortGroup->setObjectName(QStringLiteral("SortGroup"));
    m_columnLabel->setObjectName(QStringLiteral("ColLabel"));
    m_columnCombo->setObjectName(QStringLiteral("ColCombo"));
    m_columnLabel->setBuddy(m_columnCombo);
    m_upButton->setObjectName(QStringLiteral("ColUp"));
    m_downButton->setObjectName(QStringLiteral("ColDown"));

    // Row 0 holds only the visible-column caption over column 2. Field i goes in row i + 1 as
    // label, edit and checkbox.
    auto *userLayout = new QGridLayout(m_userGroup);
    userLayout->addWidget(m_visibleLabel, 0, 2);
    for (int i = 0; i < 5; ++i) {
        const QString suffix = QLatin1String(kFieldNames[size_t(i)]);
        m_userLabels[i] = new QLabel(m_userGroup);
        m_userLabels[i]->setObjectName(QStringLiteral("User%1Label").arg(suffix));
        m_userEdits[i] = new QLineEdit(m_userGroup);
        m_userEdits[i]->setObjectName(QStringLiteral("User%1Edit").arg(suffix));
        m_userEdits[i]->setMaxLength(kLabelLength);
        // Routes each edit's focus-out to eventFilter, which runs labelEditDone for that field.
        m_userEdits[i]->installEventFilter(this);
        m_userLabels[i]->setBuddy(m_userEdits[i]);
        m_visibleBoxes[i] = new QCheckBox(m_userGroup);
        m_visibleBoxes[i]->setObjectName(QStringLiteral("VisibleBox%1").arg(suffix));
        userLayout->addWidget(m_userLabels[i], i + 1, 0);
        userLayout->addWidget(m_userEdits[i], i + 1, 1);
        userLayout->addWidget(m_visibleBoxes[i], i + 1, 2, Qt::AlignHCenter);
    }

    auto *sortLayout = new QGridLayout(m_sortGroup);
    sortLayout->addWidget(m_columnLabel, 0, 0);
    sortLayout->addWidget(m_columnCombo, 0, 1);
    sortLayout->addWidget(m_upButton, 1, 1);
    sortLayout->addWidget(m_downButton, 2, 1);
    sortLayout->setColumnStretch(1, 1);

    auto *languageRow = new QHBoxLayout;
    languageRow->addWidget(m_languageLabel);
    languageRow->addWidget(m_languageCombo);
    languageRow->addStretch();
    auto *left = new QVBoxLayout;
    left->addLayout(languageRow);
    left->addWidget(m_backupBox);
    left->addWidget(m_soundGroup);
    left->addWidget(m_sortGroup);
    left->addStretch();
    auto *layout = new QHBoxLayout(this);
    // Both halves get stretch 1, so they share the width equally, and the user group stays at the
    // top instead of growing in height.
    layout->addLayout(left, 1);
    layout->addWidget(m_userGroup, 1, Qt::AlignTop);
}

void AppSetupBasicPage::applyTexts()
{
    // QStringList::value returns an empty string for an entry past the end, so a short text table
    // leaves captions blank instead of failing.
    const auto t = [this](int entry) { return m_texts.value(entry); };
    m_languageLabel->setText(t(171));
    m_backupBox->setText(t(172));
    m_soundGroup->setTitle(t(196));
    // The three texts go to radio items 0, 1 and 2 in this order; the item index is what load and
    // store exchange as values.sound.
    m_soundGroup->setTexts({t(198), t(199), t(197)});
    m_userGroup->setTitle(t(179));
    m_visibleLabel->setText(t(180));
    // Field i is captioned with entry 153 + i, so field 4 uses entry 157. labelEditDone restores
    // an emptied edit from the same entries.
    for (int i = 0; i < 5; ++i)
        m_userLabels[i]->setText(t(153 + i));
    m_sortGroup->setTitle(t(175));
    m_columnLabel->setText(t(176));
    m_upButton->setText(t(177));
    m_downButton->setText(t(178));
}

void AppSetupBasicPage::load(const AppSetupValues &values, const QStringList &languages, const QStringList &columns)
{
    m_columnCombo->clear();
    m_columnCombo->addItems(columns);
    for (int i = 0; i < 5; ++i) {
        m_userEdits[i]->setText(values.labels[i]);
        m_visibleBoxes[i]->setChecked(values.visible[i]);
        // indexOf needs an exact, case-sensitive match and takes the first hit. With columns
        // {"Name", "Size"}, a label "Size" records 1 and a label "size" records -1. The column
        // combo was refilled just above, so the recorded indexes match its items.
        m_columnOfLabel[i] = int(columns.indexOf(values.labels[i]));
    }
    m_soundGroup->setItemIndex(values.sound);
    m_languageCombo->clear();
    m_languageCombo->addItems(languages);
    // The saved language is tried first, then "US". If neither is offered, the index stays -1 and
    // the combo shows no selection; store then takes the first item.
    int language = m_languageCombo->findText(values.language);
    if (language < 0)
        language = m_languageCombo->findText(QStringLiteral("US"));
    m_languageCombo->setCurrentIndex(language);
    m_backupBox->setChecked(values.backup);
    // A sort column at or past the number of columns gives -1, which leaves the combo without a
    // selection.
    m_columnCombo->setCurrentIndex(values.sortColumn < columns.size() ? values.sortColumn : -1);
    m_upButton->setChecked(values.sortAscending);
    // Both buttons are set explicitly, so the pair follows sortAscending whatever was checked
    // before.
    m_downButton->setChecked(!values.sortAscending);
}

void AppSetupBasicPage::store(AppSetupValues &values) const
{
    for (int i = 0; i < 5; ++i) {
        values.labels[i] = m_userEdits[i]->text();
        values.visible[i] = m_visibleBoxes[i]->isChecked();
    }
    values.backup = m_backupBox->isChecked();
    // No chosen radio item is stored as SoundsOff.
    values.sound = m_soundGroup->itemIndex() < 0 ? AppSetupValues::SoundsOff : m_soundGroup->itemIndex();
    // An empty language list keeps the old value, and a list with no selection yields its first
    // item.
    values.language = m_languageCombo->count() == 0 ? values.language
                    : m_languageCombo->currentIndex() < 0 ? m_languageCombo->itemText(0)
                                                          : m_languageCombo->currentText();
    // Without file view columns there is nothing to choose from: the sorting stays as it was.
    if (m_columnCombo->count() > 0)
        values.sortColumn = std::max(0, m_columnCombo->findText(m_columnCombo->currentText()));
    // Only the up button is read: when it is unchecked, the sort is stored as descending.
    values.sortAscending = m_upButton->isChecked();
}

void AppSetupBasicPage::finishLabelEdit()
{
    // An edit that still has focus when the dialog accepts has had no FocusOut yet. Without this
    // call, its default text and column rename would be skipped.
    for (int i = 0; i < 5; ++i) {
        if (m_userEdits[i]->hasFocus())
            labelEditDone(i);
    }
}

bool AppSetupBasicPage::eventFilter(QObject *watched, QEvent *event)
{
    // The focus loss is only observed. The base implementation's result is returned, so the event
    // still reaches the edit.
    if (event->type() == QEvent::FocusOut) {
        for (int i = 0; i < 5; ++i) {
            if (watched == m_userEdits[i])
                labelEditDone(i);
        }
    }
    return QWidget::eventFilter(watched, event);
}

// If field 2 is cleared, it gets entry 155 back, and the sort column recorded for it by load is
// renamed to that text.
void AppSetupBasicPage::labelEditDone(int field)
{
    QLineEdit *edit = m_userEdits[field];
    if (edit->text().isEmpty())
        edit->setText(m_texts.value(153 + field));
    // The sort column list shows the label the file view will show.
    if (m_columnOfLabel[field] >= 0 && m_columnOfLabel[field] < m_columnCombo->count())
        m_columnCombo->setItemText(m_columnOfLabel[field], edit->text());
}
