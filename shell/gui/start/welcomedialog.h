#pragma once

#include <QDialog>
#include <QStringList>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;

// The welcome window: the usual first steps of a session, shown beside the main
// window at start. It only shows and reports; the commands run elsewhere.
class WelcomeDialog final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(WelcomeDialog)

public:
    enum class Button { New, Open, OpenRecent, Login, Monitor, Setup, OpenProfile };

    explicit WelcomeDialog(const QStringList &texts, QWidget *parent = nullptr);

    // recentFile: empty when there is none; selected: the profile to select, or -1.
    void prepare(const QString &recentFile, const QString &connectionText, const QStringList &profileNames,
                 int selected);
    void setConnectionText(const QString &text);
    void setButtonEnabled(Button button, bool enabled);
    int selectedProfile() const;
    QString selectedProfileName() const;
    bool dontShowAgain() const;

Q_SIGNALS:
    void clicked(WelcomeDialog::Button button);
    void profileChosen(int index);

private:
    QPushButton *addButton(Button button, const char *name, const QString &icon);
    void applyTexts();

    const QStringList &m_texts;
    QList<std::pair<QLabel *, int>> m_labels; // label and its language entry
    QList<QPushButton *> m_buttons;
    QLabel *m_recentLabel;
    QLabel *m_connectionLabel;
    QComboBox *m_profileCombo;
    QCheckBox *m_showBox;
};
