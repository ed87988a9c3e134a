/*
 * Implements a modal dialog in which the user picks one receiver type from an editable combo box
 * filled from the list given to setTypes. Each non-spontaneous show takes the caption and label
 * from the text table, clears the previous choice and refills the combo, so setTypes must be
 * called before the dialog is shown. OK runs acceptIfValid. It turns the typed or selected text
 * into a combo row, finds the entry whose index field equals that row, stores its typeId for
 * chosenTypeId and accepts. When no entry matches, an error box appears and the dialog stays open.
 */
#include "model/gui/newfiledialog.h"

#include "model/gui/messages.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

NewFileDialog::NewFileDialog(const QStringList &texts, QWidget *parent)
    : QDialog(parent)
    , m_texts(texts)
{
    // m_texts is held by reference, so the string list passed in must outlive the dialog.
    setObjectName(QStringLiteral("NewForm"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setModal(true);
    m_label = new QLabel(this);
    m_label->setObjectName(QStringLiteral("Label1"));
    m_typeCombo = new QComboBox(this);
    m_typeCombo->setObjectName(QStringLiteral("ComboRxTyp"));
    m_typeCombo->setEditable(true);
    // NoInsert means typing never adds an item, so a typed name only counts when it matches an
    // existing entry exactly.
    m_typeCombo->setInsertPolicy(QComboBox::NoInsert);
    m_typeCombo->setMinimumWidth(220);
    m_label->setBuddy(m_typeCombo);
    m_okButton = new QPushButton(QStringLiteral("OK"), this);
    m_okButton->setObjectName(QStringLiteral("OKButton"));
    m_okButton->setDefault(true);
    m_cancelButton = new QPushButton(QStringLiteral("Cancel"), this);
    m_cancelButton->setObjectName(QStringLiteral("CancelButton"));
    m_cancelButton->setAutoDefault(false);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_okButton);
    buttons->addWidget(m_cancelButton);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_label);
    layout->addWidget(m_typeCombo);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(m_okButton, &QPushButton::clicked, this, [this] { acceptIfValid(); });
    connect(m_cancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

void NewFileDialog::setTypes(const QList<ReceiverTypeEntry> &types)
{
    m_types = types;
}

void NewFileDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Spontaneous shows come from the window system, for example restoring a minimised window;
    // skipping them keeps the user's current selection instead of refilling the list.
    if (event->spontaneous())
        return;
    setWindowTitle(m_texts.value(163));
    m_label->setText(m_texts.value(167));
    m_chosen.clear();
    m_typeCombo->clear();
    for (const ReceiverTypeEntry &type : std::as_const(m_types))
        m_typeCombo->addItem(type.name);
    // With no types the combo gets no selection (-1), and acceptIfValid then falls back to
    // findText, which finds nothing.
    m_typeCombo->setCurrentIndex(m_types.isEmpty() ? -1 : 0);
    m_typeCombo->setFocus();
}

void NewFileDialog::acceptIfValid()
{
    const QString typed = m_typeCombo->currentText();
    int index = m_typeCombo->currentIndex();
    // A typed name that differs from the selected entry chooses by its text.
    if (index < 0 || m_typeCombo->itemText(index) != typed)
        index = m_typeCombo->findText(typed, Qt::MatchExactly);
    for (const ReceiverTypeEntry &type : std::as_const(m_types)) {
        // An entry is taken only when its own index field equals the combo row, not its position
        // in m_types; with index values 0, 1, 2 in list order, row 1 picks the second entry.
        if (index >= 0 && type.index == index) {
            m_chosen = type.typeId;
            accept();
            return;
        }
    }
    // Reached for empty or unknown text, since findText then returns -1; the dialog stays open.
    Messages::error(this, m_texts.value(99));
}
