#pragma once

#include <QDialog>
#include <QStringList>

class QLabel;
class QLineEdit;
class QPushButton;

// The receiver login dialog: shows the receiver type and asks for the
// receiver's password, which it compares with the one read from the receiver.
class LoginDialog final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(LoginDialog)

public:
    explicit LoginDialog(const QStringList &texts, QWidget *parent = nullptr);

    // Shows the dialog modally; true when the expected password was given.
    bool ask(const QString &typeName, const QString &expected);

private:
    void confirm();

    const QStringList &m_texts;
    QString m_expected;
    QLabel *m_typeLabel = nullptr;
    QLabel *m_rxType = nullptr;
    QLabel *m_passwordLabel = nullptr;
    QLineEdit *m_password = nullptr;
    QPushButton *m_okButton = nullptr;
    QPushButton *m_cancelButton = nullptr;
};
