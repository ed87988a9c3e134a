#pragma once

#include <QDialog>
#include <QLineEdit>
#include <QPushButton>

// The pieces the two password dialogs share: a field that shows every
// character as a middle dot, and the OK and Cancel buttons.
namespace PasswordField {

inline QLineEdit *create(QWidget *parent, const char *name)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1String(name));
    edit->setEchoMode(QLineEdit::Password);
    edit->setStyleSheet(QStringLiteral("lineedit-password-character: 183"));
    edit->setMinimumWidth(180);
    return edit;
}

inline QPushButton *okButton(QDialog *dialog)
{
    auto *button = new QPushButton(QStringLiteral("OK"), dialog);
    button->setObjectName(QStringLiteral("OKButton"));
    button->setDefault(true);
    return button;
}

inline QPushButton *cancelButton(QDialog *dialog)
{
    auto *button = new QPushButton(QStringLiteral("Cancel"), dialog);
    button->setObjectName(QStringLiteral("CancelButton"));
    button->setAutoDefault(false);
    QObject::connect(button, &QPushButton::clicked, dialog, &QDialog::reject);
    return button;
}

// The longest password a receiver keeps.
constexpr int kMaxLength = 16;

} // namespace PasswordField
