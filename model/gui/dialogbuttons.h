#pragma once

#include <QDialog>
#include <QHBoxLayout>
#include <QPushButton>

// The OK and Cancel buttons of the program's small dialogs: OK is the
// default (Enter in any field presses it), Cancel rejects (as Escape does).
namespace DialogButtons {

inline QPushButton *ok(QDialog *dialog)
{
    auto *button = new QPushButton(QStringLiteral("OK"), dialog);
    button->setObjectName(QStringLiteral("OKButton"));
    button->setDefault(true);
    return button;
}

inline QPushButton *cancel(QDialog *dialog)
{
    auto *button = new QPushButton(QStringLiteral("Cancel"), dialog);
    button->setObjectName(QStringLiteral("CancelButton"));
    button->setAutoDefault(false);
    QObject::connect(button, &QPushButton::clicked, dialog, &QDialog::reject);
    return button;
}

// The two buttons at the right of a row.
inline QHBoxLayout *row(QPushButton *okButton, QPushButton *cancelButton)
{
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(okButton);
    buttons->addWidget(cancelButton);
    return buttons;
}

} // namespace DialogButtons
