/*
 * Builds the monitoring objects and ties them together: the Monitor, a sound worker whose outputs
 * are QtAudioOutput instances, the page placed in the tab's widget, monitoring mode and the file
 * commands. Settings come in through applySettings and start, and go back out through
 * storeSettings. start loads the named file, or only fills the grid when there is none. The
 * message dialog plays its samples through one QSoundEffect of its own, outside the sound worker.
 */
#include "monitor/gui/monitorui.h"

#include "monitor/gui/messagedialog.h"
#include "monitor/gui/messagespanel.h"
#include "monitor/gui/monitorfilecommands.h"
#include "monitor/gui/monitoringmode.h"
#include "monitor/gui/monitorpage.h"
#include "monitor/gui/qtaudiooutput.h"
#include "monitor/monitor.h"
#include "monitor/soundworker.h"
#include "settings/tavrelsettings.h"

#include <QFileInfo>
#include <QMediaDevices>
#include <QAudioDevice>
#include <QSoundEffect>
#include <QUrl>
#include <QVBoxLayout>

// m_monitor and m_sounds are built in the initializer list, before the body creates the page, mode
// and file commands that take them.
MonitorUi::MonitorUi(const QStringList &texts, const QString &soundsDir, MonitorHost &host, QWidget *mainWindow,
                     QWidget *page, std::function<void()> saveAll)
    : m_texts(texts)
    , m_monitor(std::make_unique<Monitor>())
    , m_sounds(std::make_unique<SoundWorker>([] { return std::make_unique<QtAudioOutput>(); }, soundsDir))
{
    m_page = new MonitorPage(*m_monitor, texts, host, mainWindow, page);
    if (page) {
        // The tab's widget keeps any layout it already has, or gets a vertical one; zero margins
        // let the page fill the whole tab.
        auto *layout = page->layout() ? page->layout() : new QVBoxLayout(page);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(m_page);
    }
    m_page->messageDialog()->setPlayer([this](const QString &path) { playSample(path); });
    m_mode = std::make_unique<MonitoringMode>(*m_monitor, texts, host, m_sounds.get(), mainWindow);
    m_files = std::make_unique<MonitorFileCommands>(*m_monitor, texts, mainWindow, std::move(saveAll));
}

MonitorUi::~MonitorUi()
{
    // Windows and the panel first, then the sound worker they may still cue.
    m_mode.reset();
    m_sounds.reset();
}

void MonitorUi::applyOutputs(const TavrelSettings &s)
{
    // Shared by applySettings and followSettings: the font of the mode's windows and the card and
    // speaker of the sound worker.
    m_mode->setFontName(s.monitorFont);
    m_sounds->setOutputs(s.soundCard, s.soundSpeaker);
}

void MonitorUi::followSettings(const TavrelSettings &s)
{
    applyOutputs(s);
    m_page->refreshMessages();
}

void MonitorUi::applySettings(const TavrelSettings &s)
{
    applyOutputs(s);
    m_page->setSort(s.monitorSortColumn, s.monitorSortAscending);
    // Starting from the page's current heights keeps its grid height; only the two group heights
    // come from the settings, and setHeights raises each of them to the group minimum.
    GroupHeights h = m_page->heights();
    h.active = s.gridWidths.activatingHeight;
    h.deactive = s.gridWidths.deactivatingHeight;
    m_page->setHeights(h);
    // Grids 0, 1 and 2 are the messages, activating and deactivating grids, as gridOf maps them.
    m_page->setColumnWidths(0, s.gridWidths.monitorGrid);
    m_page->setColumnWidths(1, s.gridWidths.activatingGrid);
    m_page->setColumnWidths(2, s.gridWidths.deactivatingGrid);
    m_mode->panel()->setColumnWidths(s.gridWidths.messageGrid);
}

void MonitorUi::start(const TavrelSettings &s)
{
    // The settings are applied before loading, so that the sort and the widths are in place when
    // the grid fills.
    applySettings(s);
    m_monitor->setFileName(s.lastMonitorFile);
    // The last file is the default; the start-up option's path replaces it when that option is
    // set.
    if (s.openMonitorFile)
        m_monitor->setFileName(s.openMonitorPath);
    // A named file that does not exist is not loaded and its name stays, so a later save writes to
    // it.
    if (!m_monitor->fileName().isEmpty() && QFileInfo::exists(m_monitor->fileName()))
        m_files->load();
    else
        m_page->refreshMessages();
}

void MonitorUi::storeSettings(TavrelSettings &s) const
{
    s.lastMonitorFile = m_monitor->fileName();
    s.monitorSortColumn = m_page->sortColumn();
    s.monitorSortAscending = m_page->sortAscending();
    s.gridWidths.activatingHeight = m_page->heights().active;
    s.gridWidths.deactivatingHeight = m_page->heights().deactive;
    s.gridWidths.monitorGrid.takeFrom(m_page->columnWidths(0));
    s.gridWidths.activatingGrid.takeFrom(m_page->columnWidths(1));
    s.gridWidths.deactivatingGrid.takeFrom(m_page->columnWidths(2));
    s.gridWidths.messageGrid.takeFrom(m_mode->panel()->columnWidths());
}

void MonitorUi::applyTexts()
{
    m_page->applyTexts();
    m_mode->applyTexts();
}

void MonitorUi::playSample(const QString &path)
{
    // With no default audio output the sample is skipped without a word.
    if (QMediaDevices::defaultAudioOutput().isNull())
        return;
    // Created on first use and parented to this; stopping before the new source means a second
    // click restarts the sample instead of overlapping it.
    if (!m_sample)
        m_sample = new QSoundEffect(this);
    m_sample->stop();
    m_sample->setSource(QUrl::fromLocalFile(path));
    m_sample->play();
}
