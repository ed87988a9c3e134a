#pragma once

#include <QObject>
#include <QStringList>

#include <functional>
#include <memory>

class Monitor;
class MonitorFileCommands;
class MonitorHost;
class MonitorPage;
class MonitoringMode;
class QSoundEffect;
class QWidget;
class SoundWorker;
struct TavrelSettings;

// Everything of the monitoring that the main window holds: the monitoring
// itself, its page, monitoring mode with its windows and the sound worker,
// and the file commands. The main window creates it once and hands it the
// settings at start and exit.
class MonitorUi final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MonitorUi)

public:
    // soundsDir: the shipped WAV files; page: the monitoring tab's widget,
    // which the page fills; saveAll: the main "Save all" command.
    MonitorUi(const QStringList &texts, const QString &soundsDir, MonitorHost &host, QWidget *mainWindow,
              QWidget *page, std::function<void()> saveAll);
    ~MonitorUi() override;

    Monitor &monitor() { return *m_monitor; }
    MonitorPage *page() const { return m_page; }
    MonitoringMode &mode() { return *m_mode; }
    MonitorFileCommands &files() { return *m_files; }
    SoundWorker *sounds() const { return m_sounds.get(); }

    // The settings read at start; the monitoring file named by them is loaded
    // (openAtStart: the start-up option that opens a monitoring file).
    void applySettings(const TavrelSettings &settings);
    // The settings dialog's values take effect at once: the font of the
    // messages, the sound outputs and the user fields of the event grids.
    void followSettings(const TavrelSettings &settings);
    void start(const TavrelSettings &settings);
    // What the main save writes back.
    void storeSettings(TavrelSettings &settings) const;
    void applyTexts();

private:
    void playSample(const QString &path);
    void applyOutputs(const TavrelSettings &settings);

    const QStringList &m_texts;
    std::unique_ptr<Monitor> m_monitor;
    std::unique_ptr<SoundWorker> m_sounds;
    MonitorPage *m_page = nullptr;
    std::unique_ptr<MonitoringMode> m_mode;
    std::unique_ptr<MonitorFileCommands> m_files;
    QSoundEffect *m_sample = nullptr;
};
