#pragma once

#include "model/gui/dialogbuttons.h"

#include <QDialog>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

// The pieces the two receiver password dialogs share.
namespace PasswordField {

// The longest password a receiver keeps.
constexpr int kMaxLength = 16;

// A field that shows every character as a middle dot.
inline QLineEdit *create(QWidget *parent, const char *name)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1String(name));
    edit->setEchoMode(QLineEdit::Password);
    edit->setStyleSheet(QStringLiteral("lineedit-password-character: 183"));
    edit->setMinimumWidth(180);
    return edit;
}

inline QLabel *label(QWidget *parent, const char *name, bool bold = false)
{
    auto *l = new QLabel(parent);
    l->setObjectName(QLatin1String(name));
    if (bold) {
        QFont font = l->font();
        font.setBold(true);
        l->setFont(font);
    }
    return l;
}

// The grid of labels and fields over the row of OK and Cancel, at a fixed size.
inline void layOut(QDialog *dialog, QGridLayout *grid, QPushButton *ok, QPushButton *cancel)
{
    auto *layout = new QVBoxLayout(dialog);
    layout->addLayout(grid);
    layout->addLayout(DialogButtons::row(ok, cancel));
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

} // namespace PasswordField
