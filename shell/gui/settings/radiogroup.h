#pragma once

#include <QGroupBox>
#include <QStringList>

class QButtonGroup;
class QVBoxLayout;

// A framed list of mutually exclusive choices addressed by their index, with
// "none chosen" (-1) as a state of its own.
class RadioGroup final : public QGroupBox
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(RadioGroup)

public:
    // The buttons are named name + "0", name + "1", ...
    RadioGroup(const QString &name, int count, QWidget *parent = nullptr);

    void setTexts(const QStringList &texts);
    int itemIndex() const;
    // -1 clears the choice.
    void setItemIndex(int index);
    QWidget *button(int index) const;

Q_SIGNALS:
    // The user chose an item.
    void itemChosen(int index);

private:
    QButtonGroup *m_buttons;
};
