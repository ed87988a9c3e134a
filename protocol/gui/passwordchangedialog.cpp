/*
 * Runs a modal dialog that asks for the old and the new receiver password. ask() shows the old
 * field only when the receiver already has a password, and shows the first-login text otherwise.
 * It runs the dialog and returns the new password, or nothing if the dialog was not accepted.
 * confirm() checks the old password, the new password's length and that the new one differs, then
 * stores it and accepts. Both fields and the current password are cleared once the dialog closes.
 */
#include "protocol/gui/passwordchangedialog.h"

#include "model/gui/messages.h"
#include "protocol/gui/passwordfield.h"


namespace {

constexpr int kCaption = 65;
constexpr int kTypeLabel = 61;
constexpr int kOldLabel = 66;
constexpr int kNewLabel = 67;
constexpr int kNoPassword = 68;
constexpr int kTooLong = 133;
constexpr int kWrongPassword = 134;

} // namespace

PasswordChangeDialog::PasswordChangeDialog(const QStringList &texts, QWidget *parent)
    : QDialog(parent)
    , m_texts(texts)
{
    setObjectName(QStringLiteral("ChangePassForm"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setModal(true);
    m_typeLabel = PasswordField::label(this, "TypeLabel");
    m_rxType = PasswordField::label(this, "RxType", true);
    m_firstLog = PasswordField::label(this, "LabelFirstLog");
    m_oldLabel = PasswordField::label(this, "OldLabel");
    m_oldPass = PasswordField::create(this, "EditOldPass");
    m_oldLabel->setBuddy(m_oldPass);
    m_newLabel = PasswordField::label(this, "NewLabel");
    m_newPass = PasswordField::create(this, "EditNewPass");
    m_newLabel->setBuddy(m_newPass);
    m_okButton = DialogButtons::ok(this);
    m_cancelButton = DialogButtons::cancel(this);

    auto *grid = new QGridLayout;
    grid->addWidget(m_typeLabel, 0, 0);
    grid->addWidget(m_rxType, 0, 1);
    grid->addWidget(m_firstLog, 1, 0, 1, 2);
    grid->addWidget(m_oldLabel, 2, 0);
    grid->addWidget(m_oldPass, 2, 1);
    grid->addWidget(m_newLabel, 3, 0);
    grid->addWidget(m_newPass, 3, 1);
    PasswordField::layOut(this, grid, m_okButton, m_cancelButton);
    connect(m_okButton, &QPushButton::clicked, this, [this] { confirm(); });
}

std::optional<QString> PasswordChangeDialog::ask(const QString &typeName, const QString &current)
{
    m_current = current;
    // m_new is set only by confirm() just before accept(), so a stale value from an earlier call
    // cannot be returned.
    m_new.clear();
    setWindowTitle(m_texts.value(kCaption));
    m_typeLabel->setText(m_texts.value(kTypeLabel));
    m_oldLabel->setText(m_texts.value(kOldLabel));
    m_newLabel->setText(m_texts.value(kNewLabel));
    m_rxType->setText(typeName);
    m_oldPass->clear();
    m_newPass->clear();
    // An empty current password means there is none. The old field is then hidden and left empty,
    // so in confirm() it compares equal to the empty m_current and the check passes.
    const bool hasPassword = !current.isEmpty();
    m_oldLabel->setVisible(hasPassword);
    m_oldPass->setVisible(hasPassword);
    m_firstLog->setText(m_texts.value(kNoPassword));
    m_firstLog->setVisible(!hasPassword);
    (hasPassword ? m_oldPass : m_newPass)->setFocus();
    const bool accepted = exec() == QDialog::Accepted;
    m_oldPass->clear();
    m_newPass->clear();
    m_current.clear();
    // Cancelling or closing gives nullopt, which differs from an accepted empty password that
    // clears the receiver's.
    if (!accepted)
        return std::nullopt;
    return m_new;
}

void PasswordChangeDialog::confirm()
{
    // The old password is compared exactly. Only the new one is length-checked.
    if (m_oldPass->text() != m_current) {
        Messages::error(this, m_texts.value(kWrongPassword));
        m_oldPass->setFocus();
        return;
    }
    const QString typed = m_newPass->text();
    // Entry 133 is shown when the new password is longer than 16 characters, and focus returns to
    // that field.
    if (typed.size() > PasswordField::kMaxLength) {
        Messages::error(this, m_texts.value(kTooLong));
        m_newPass->setFocus();
        return;
    }
    // The same password again leaves the dialog open.
    if (typed == m_current)
        return;
    // An empty new password is accepted here whenever a current password exists, because it then
    // differs from the current one.
    m_new = typed;
    accept();
}
