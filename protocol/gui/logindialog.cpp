/*
 * Runs a modal login dialog that shows the receiver type and a masked password field. ask() fills
 * the labels from the language list by entry number, clears the field and runs the dialog. OK goes
 * through confirm(), which accepts only a typed password equal to the expected one and no longer
 * than the field's maximum.
 */
#include "protocol/gui/logindialog.h"

#include "model/gui/messages.h"
#include "protocol/gui/passwordfield.h"


namespace {

constexpr int kCaption = 60;
constexpr int kTypeLabel = 61;
constexpr int kPasswordLabel = 62;
constexpr int kTooLong = 133;
constexpr int kWrongPassword = 134;

} // namespace

LoginDialog::LoginDialog(const QStringList &texts, QWidget *parent)
    : QDialog(parent)
    , m_texts(texts)
{
    setObjectName(QStringLiteral("LoginForm"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setModal(true);
    m_typeLabel = PasswordField::label(this, "TypeLabel");
    m_rxType = PasswordField::label(this, "RxType", true);
    m_passwordLabel = PasswordField::label(this, "PasswordLabel");
    m_password = PasswordField::create(this, "EditPassword");
    m_passwordLabel->setBuddy(m_password);
    m_okButton = DialogButtons::ok(this);
    m_cancelButton = DialogButtons::cancel(this);

    auto *grid = new QGridLayout;
    grid->addWidget(m_typeLabel, 0, 0);
    grid->addWidget(m_rxType, 0, 1);
    grid->addWidget(m_passwordLabel, 1, 0);
    grid->addWidget(m_password, 1, 1);
    PasswordField::layOut(this, grid, m_okButton, m_cancelButton);
    // OK does not accept directly, so a wrong password keeps the dialog open.
    connect(m_okButton, &QPushButton::clicked, this, [this] { confirm(); });
}

bool LoginDialog::ask(const QString &typeName, const QString &expected)
{
    m_expected = expected;
    // QStringList::value gives an empty string for an entry the list lacks.
    setWindowTitle(m_texts.value(kCaption));
    m_typeLabel->setText(m_texts.value(kTypeLabel));
    m_passwordLabel->setText(m_texts.value(kPasswordLabel));
    m_rxType->setText(typeName);
    m_password->clear();
    m_password->setFocus();
    const bool accepted = exec() == QDialog::Accepted;
    // The typed password does not stay in the dialog.
    m_password->clear();
    // The expected password is dropped as well, so neither value outlives the call.
    m_expected.clear();
    return accepted;
}

void LoginDialog::confirm()
{
    const QString typed = m_password->text();
    // The length test is made first. For example, 17 typed characters report entry 133 even if
    // they also differ, and an empty expected password accepts an empty field.
    if (typed.size() > PasswordField::kMaxLength || typed != m_expected) {
        Messages::error(this, m_texts.value(typed.size() > PasswordField::kMaxLength ? kTooLong : kWrongPassword));
        // The dialog stays open for another try.
        m_password->setFocus();
        return;
    }
    accept();
}
