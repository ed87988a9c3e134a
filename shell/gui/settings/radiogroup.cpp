/*
 * A group box holding count radio buttons with ids 0..count-1 in an exclusive button group. The id
 * serves as the item index for setItemIndex and itemIndex, and user clicks are passed on as
 * itemChosen.
 */
#include "shell/gui/settings/radiogroup.h"

#include <QButtonGroup>
#include <QRadioButton>
#include <QVBoxLayout>

RadioGroup::RadioGroup(const QString &name, int count, QWidget *parent)
    : QGroupBox(parent)
    , m_buttons(new QButtonGroup(this))
{
    setObjectName(name);
    auto *layout = new QVBoxLayout(this);
    for (int i = 0; i < count; ++i) {
        auto *radio = new QRadioButton(this);
        radio->setObjectName(name + QString::number(i));
        m_buttons->addButton(radio, i);
        layout->addWidget(radio);
    }
    // setItemIndex uses setChecked, which does not emit idClicked, so itemChosen reports only
    // clicks.
    connect(m_buttons, &QButtonGroup::idClicked, this, &RadioGroup::itemChosen);
}

void RadioGroup::setTexts(const QStringList &texts)
{
    // Buttons past the end of texts get empty captions; extra texts are ignored.
    for (int i = 0; i < m_buttons->buttons().size(); ++i)
        m_buttons->button(i)->setText(texts.value(i));
}

int RadioGroup::itemIndex() const
{
    // -1 when no button is checked.
    return m_buttons->checkedId();
}

void RadioGroup::setItemIndex(int index)
{
    // Any index that has no button, such as -1, clears the choice.
    if (QAbstractButton *chosen = m_buttons->button(index)) {
        chosen->setChecked(true);
        return;
    }
    // An exclusive group never lets its last button go by itself.
    m_buttons->setExclusive(false);
    for (QAbstractButton *b : m_buttons->buttons())
        b->setChecked(false);
    // Exclusivity comes back with no button checked, a state the group keeps until the next click
    // or setItemIndex.
    m_buttons->setExclusive(true);
}

QWidget *RadioGroup::button(int index) const
{
    // Null for an index that has no button.
    return m_buttons->button(index);
}
