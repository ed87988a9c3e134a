/*
 * A modal login dialog with an editable list of names and a password field. Each show made by the
 * program refreshes the captions from the texts list and clears the password. OK goes through the
 * checker set on the dialog, and its outcome accepts, rejects or keeps the dialog open.
 */
#include "shell/gui/settings/userlogindialog.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>

UserLoginDialog::UserLoginDialog(const QStringList &texts, QWidget *parent)
    : QDialog(parent)
    , m_texts(texts)
    , m_nameLabel(new QLabel(this))
    , m_nameCombo(new QComboBox(this))
    , m_passwordLabel(new QLabel(this))
    , m_passwordEdit(new QLineEdit(this))
    , m_okButton(new QPushButton(QStringLiteral("OK"), this))
    , m_cancelButton(new QPushButton(QStringLiteral("Cancel"), this))
{
    setObjectName(QStringLiteral("UserLoginForm"));
    setModal(true);
    m_nameLabel->setObjectName(QStringLiteral("NameLabel"));
    m_nameCombo->setObjectName(QStringLiteral("NameCombo"));
    m_nameCombo->setEditable(true);
    // Typed names are read from currentText and never added to the list, so the list stays as
    // setNames gave it.
    m_nameCombo->setInsertPolicy(QComboBox::NoInsert);
    m_nameCombo->setMinimumWidth(220);
    m_nameLabel->setBuddy(m_nameCombo);
    m_passwordLabel->setObjectName(QStringLiteral("PassLabel"));
    m_passwordEdit->setObjectName(QStringLiteral("PassEdit"));
    m_passwordEdit->setEchoMode(QLineEdit::Password);
    m_passwordLabel->setBuddy(m_passwordEdit);
    m_okButton->setObjectName(QStringLiteral("OKButton"));
    // OK is the default button, so Enter in either field tries the login; Cancel never becomes the
    // default when it takes the focus.
    m_okButton->setDefault(true);
    m_cancelButton->setObjectName(QStringLiteral("CancelButton"));
    m_cancelButton->setAutoDefault(false);

    auto *layout = new QGridLayout(this);
    layout->addWidget(m_nameLabel, 0, 0);
    layout->addWidget(m_nameCombo, 0, 1);
    layout->addWidget(m_passwordLabel, 1, 0);
    layout->addWidget(m_passwordEdit, 1, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_okButton);
    buttons->addWidget(m_cancelButton);
    layout->addLayout(buttons, 2, 0, 1, 2);

    connect(m_okButton, &QPushButton::clicked, this, &UserLoginDialog::accept);
    connect(m_cancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

void UserLoginDialog::setNames(const QStringList &names)
{
    m_nameCombo->clear();
    // Replaces the whole list; the first name becomes the current one.
    m_nameCombo->addItems(names);
}

void UserLoginDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, such as restoring a minimised window;
    // only a show made by the program resets the captions and the password.
    if (event->spontaneous())
        return;
    setWindowTitle(m_texts.value(189));
    m_nameLabel->setText(m_texts.value(107));
    m_passwordLabel->setText(m_texts.value(62));
    // The password is cleared on every opening by the program and takes the focus, while the name
    // is left as it is.
    m_passwordEdit->clear();
    m_passwordEdit->setFocus();
}

void UserLoginDialog::accept()
{
    // Without a checker every OK accepts; an outcome other than Accept or Reject leaves the dialog
    // open, so the user can try again.
    const Outcome outcome = m_checker ? m_checker(m_nameCombo->currentText(), m_passwordEdit->text()) : Outcome::Accept;
    if (outcome == Outcome::Accept)
        QDialog::accept();
    else if (outcome == Outcome::Reject)
        QDialog::reject();
}
