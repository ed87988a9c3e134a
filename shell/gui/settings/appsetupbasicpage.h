#pragma once

#include "shell/appsetupvalues.h"

#include <QStringList>
#include <QWidget>

#include <array>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class RadioGroup;

// The Basic page of the application settings: language, backup, sounds, the
// labels and visibility of the user fields and the sorting of the file view.
class AppSetupBasicPage final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AppSetupBasicPage)

public:
    explicit AppSetupBasicPage(const QStringList &texts, QWidget *parent = nullptr);

    void applyTexts();
    // languages: the codes the program folder offers; columns: the file view titles.
    void load(const AppSetupValues &values, const QStringList &languages, const QStringList &columns);
    void store(AppSetupValues &values) const;
    // The edit of a user label that has the focus gets its focus-loss handling now.
    void finishLabelEdit();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void labelEditDone(int field);

    const QStringList &m_texts;
    QLabel *m_languageLabel;
    QComboBox *m_languageCombo;
    QCheckBox *m_backupBox;
    RadioGroup *m_soundGroup;
    QGroupBox *m_userGroup;
    QLabel *m_visibleLabel;
    std::array<QLabel *, 5> m_userLabels{};
    std::array<QLineEdit *, 5> m_userEdits{};
    std::array<QCheckBox *, 5> m_visibleBoxes{};
    // The place of each label's text among the sort columns, or -1.
    std::array<int, 5> m_columnOfLabel{-1, -1, -1, -1, -1};
    QGroupBox *m_sortGroup;
    QLabel *m_columnLabel;
    QComboBox *m_columnCombo;
    QRadioButton *m_upButton;
    QRadioButton *m_downButton;
};
