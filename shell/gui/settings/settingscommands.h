#pragma once

#include <QObject>

class AppSetupDialog;
class MainWindow;

// The Application command of the Settings menu: hands the settings to the
// application settings dialog and applies what comes back after OK.
class SettingsCommands final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SettingsCommands)

public:
    explicit SettingsCommands(MainWindow &window);

    // Shows the dialog; true when it ended with OK and its values were applied.
    bool run();

Q_SIGNALS:
    // The history keeps at most this many records from now on.
    void historyLengthChanged(int length);
    void historyClearRequested();
    // Everything was applied: the views rebuilt, the monitoring on its new font,
    // sound outputs and user fields.
    void applied();

private:
    void apply();

    MainWindow &m_window;
    AppSetupDialog *m_dialog = nullptr;
};
