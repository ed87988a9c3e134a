#pragma once

#include "shell/appsetupvalues.h"

#include <QStringList>
#include <QWidget>

class QCheckBox;
class QLineEdit;
class QPushButton;

// The Start-up page of the application settings: welcome window, user login,
// automatic download, online mode and monitoring, and the files opened at start.
class AppSetupStartupPage final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AppSetupStartupPage)

public:
    explicit AppSetupStartupPage(const QStringList &texts, QWidget *parent = nullptr);

    void applyTexts();
    void load(const AppSetupValues &values);
    void store(AppSetupValues &values) const;

private:
    QCheckBox *addOption(const char *name, StartupOptions::Option option);
    void clicked(StartupOptions::Option option, bool checked);
    void showOptions();

    const QStringList &m_texts;
    StartupOptions m_options;
    QList<std::pair<QCheckBox *, StartupOptions::Option>> m_boxes;
    QLineEdit *m_dataEdit;
    QPushButton *m_dataButton;
    QLineEdit *m_monitorEdit;
    QPushButton *m_monitorButton;
};
