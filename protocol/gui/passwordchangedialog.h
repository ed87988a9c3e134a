#pragma once

#include <QDialog>
#include <QStringList>

#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;

// The receiver password change dialog: the old password (when the receiver
// has one) and the new one, which may be empty to clear it.
class PasswordChangeDialog final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PasswordChangeDialog)

public:
    explicit PasswordChangeDialog(const QStringList &texts, QWidget *parent = nullptr);

    // Shows the dialog modally; the new password, or nothing when cancelled.
    std::optional<QString> ask(const QString &typeName, const QString &current);

private:
    void confirm();

    const QStringList &m_texts;
    QString m_current;
    QString m_new;
    QLabel *m_typeLabel = nullptr;
    QLabel *m_rxType = nullptr;
    QLabel *m_oldLabel = nullptr;
    QLineEdit *m_oldPass = nullptr;
    QLabel *m_newLabel = nullptr;
    QLineEdit *m_newPass = nullptr;
    QLabel *m_firstLog = nullptr;
    QPushButton *m_okButton = nullptr;
    QPushButton *m_cancelButton = nullptr;
};
