/*
 * Builds the modal find dialog: an editable combo holding the texts entered so far, a group of
 * radio buttons for the column choice that the owner fills for each tab, and OK and Cancel.
 * Captions come from the shared text table each time the dialog is shown, and OK writes the text
 * and the chosen column into the FindSearch::State that Find next reads afterwards.
 */
#include "views/gui/finddialog.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QVBoxLayout>

// texts is kept by reference, not copied: the list must outlive the dialog, and a change to it
// shows at the next showEvent.
FindDialog::FindDialog(const QStringList &texts, QWidget *parent)
    : QDialog(parent)
    , m_texts(texts)
{
    setObjectName(QStringLiteral("FindForm"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setModal(true);
    m_findLabel = new QLabel(this);
    m_findLabel->setObjectName(QStringLiteral("FindLabel"));
    m_findCombo = new QComboBox(this);
    m_findCombo->setObjectName(QStringLiteral("FindCombo"));
    m_findCombo->setEditable(true);
    // Every accepted text is appended by OK itself, repeats included.
    m_findCombo->setInsertPolicy(QComboBox::NoInsert);
    m_findCombo->setMinimumWidth(200);
    m_findLabel->setBuddy(m_findCombo);
    m_columnGroup = new QGroupBox(this);
    m_columnGroup->setObjectName(QStringLiteral("ColGroup"));
    m_columnLayout = new QGridLayout(m_columnGroup);
    m_columnButtons = new QButtonGroup(this);
    m_okButton = new QPushButton(QStringLiteral("OK"), this);
    m_okButton->setObjectName(QStringLiteral("OKButton"));
    // OK is the default button and Cancel never takes that role, so Enter in the combo goes to
    // acceptIfValid.
    m_okButton->setDefault(true);
    m_cancelButton = new QPushButton(QStringLiteral("Cancel"), this);
    m_cancelButton->setObjectName(QStringLiteral("CancelButton"));
    m_cancelButton->setAutoDefault(false);

    auto *top = new QHBoxLayout;
    top->addWidget(m_findLabel);
    top->addWidget(m_findCombo, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_okButton);
    buttons->addWidget(m_cancelButton);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_columnGroup);
    layout->addLayout(buttons);
    setMinimumSize(321, 203);

    connect(m_okButton, &QPushButton::clicked, this, [this] { acceptIfValid(); });
    connect(m_cancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

void FindDialog::setColumnList(const QStringList &entries)
{
    m_entries = entries;
    const QList<QAbstractButton *> old = m_columnButtons->buttons();
    // The old buttons leave the group and are deleted, so the ids restart at 0 for the new
    // entries.
    for (QAbstractButton *button : old) {
        m_columnButtons->removeButton(button);
        delete button;
    }
    // Two columns of choices, filled top to bottom.
    const int perColumn = int((entries.size() + 1) / 2);
    for (int i = 0; i < entries.size(); ++i) {
        auto *radio = new QRadioButton(entries.at(i), m_columnGroup);
        radio->setObjectName(QStringLiteral("ColButton%1").arg(i));
        m_columnButtons->addButton(radio, i);
        // With 5 entries perColumn is 3, so entries 0 to 2 fill the left column and entry 4 lands
        // at row 1 of the right one; an empty list adds no button.
        m_columnLayout->addWidget(radio, perColumn > 0 ? i % perColumn : 0, perColumn > 0 ? i / perColumn : 0);
    }
}

void FindDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A spontaneous show, one sent by the window system, keeps the current captions, choice and
    // selection; only a show from the program resets them.
    if (event->spontaneous())
        return;
    setWindowTitle(m_texts.value(142));
    m_findLabel->setText(m_texts.value(143));
    m_columnGroup->setTitle(m_texts.value(144));
    // Each shown dialog starts on entry 0, all columns.
    if (QAbstractButton *first = m_columnButtons->button(0))
        first->setChecked(true);
    m_findCombo->setFocus();
    m_findCombo->lineEdit()->selectAll();
}

void FindDialog::acceptIfValid()
{
    const QString text = m_findCombo->currentText();
    // An empty text cancels and leaves the state as it was.
    if (text.isEmpty()) {
        reject();
        return;
    }
    m_state.text = text;
    // The text is appended even when the combo already lists it, and made current so the combo
    // keeps showing it.
    m_findCombo->addItem(text);
    m_findCombo->setCurrentIndex(m_findCombo->count() - 1);
    // With no button checked, as for an empty column list, checkedId gives -1, which is taken as
    // 0, all columns.
    m_state.columnChoice = std::max(m_columnButtons->checkedId(), 0);
    accept();
}
