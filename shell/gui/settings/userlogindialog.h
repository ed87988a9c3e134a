#pragma once

#include <QDialog>
#include <QStringList>

#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

// The application user login at start: an account name and its password.
// OK hands both to the checker, which decides whether the dialog closes.
class UserLoginDialog final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(UserLoginDialog)

public:
    enum class Outcome { StayOpen, Accept, Reject };
    using Checker = std::function<Outcome(const QString &name, const QString &password)>;

    explicit UserLoginDialog(const QStringList &texts, QWidget *parent = nullptr);

    void setChecker(Checker checker) { m_checker = std::move(checker); }
    void setNames(const QStringList &names);

    void accept() override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    const QStringList &m_texts;
    Checker m_checker;
    QLabel *m_nameLabel;
    QComboBox *m_nameCombo;
    QLabel *m_passwordLabel;
    QLineEdit *m_passwordEdit;
    QPushButton *m_okButton;
    QPushButton *m_cancelButton;
};
