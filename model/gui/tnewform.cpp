/*
 * Asks which receiver type a new file gets. setTypes hands over the type list. Each show the
 * program asks for clears the last choice and refills the combo with the type names. OK turns the
 * typed or selected name into a combo row, matches that row with each type's Index, and stores the
 * matching TypeId in m_chosen before accepting. If nothing matches, the dialog shows an error and
 * stays open.
 */
#include "model/gui/tnewform.h"

#include "model/gui/messages.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

TNewForm::TNewForm(const QStringList &texts, QWidget *parent)
    : QDialog(parent)
    , m_texts(texts)
{
    setObjectName(QStringLiteral("NewForm"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setModal(true);
    m_label = new QLabel(this);
    m_label->setObjectName(QStringLiteral("Label1"));
    m_comboRxTyp = new QComboBox(this);
    m_comboRxTyp->setObjectName(QStringLiteral("ComboRxTyp"));
    // Editable so a name can be typed, and NoInsert so typing never adds an entry.
    m_comboRxTyp->setEditable(true);
    m_comboRxTyp->setInsertPolicy(QComboBox::NoInsert);
    m_comboRxTyp->setMinimumWidth(220);
    m_label->setBuddy(m_comboRxTyp);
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
    layout->addWidget(m_comboRxTyp);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(m_okButton, &QPushButton::clicked, this, [this] { OKButtonClick(); });
    connect(m_cancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

void TNewForm::setTypes(const QList<TRxArray> &types)
{
    m_types = types;
}

void TNewForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (event->spontaneous())
        return;
    setWindowTitle(m_texts.value(163));
    m_label->setText(m_texts.value(167));
    m_chosen.clear();
    m_comboRxTyp->clear();
    for (const TRxArray &type : std::as_const(m_types))
        m_comboRxTyp->addItem(type.Name);
    // No row is selected when the list is empty.
    m_comboRxTyp->setCurrentIndex(m_types.isEmpty() ? -1 : 0);
    m_comboRxTyp->setFocus();
}

void TNewForm::OKButtonClick()
{
    const QString typed = m_comboRxTyp->currentText();
    int index = m_comboRxTyp->currentIndex();
    // A typed name that differs from the selected entry chooses by its text.
    if (index < 0 || m_comboRxTyp->itemText(index) != typed)
        index = m_comboRxTyp->findText(typed, Qt::MatchExactly);
    for (const TRxArray &type : std::as_const(m_types)) {
        // The row number is compared with each type's Index field, not with its position in
        // m_types.
        if (index >= 0 && type.Index == index) {
            m_chosen = type.TypeId;
            accept();
            return;
        }
    }
    // m_chosen stays empty, because showEvent cleared it.
    Messages::error(this, m_texts.value(99));
}
