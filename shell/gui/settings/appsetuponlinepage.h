#pragma once

#include "shell/appsetupvalues.h"

#include <QStringList>
#include <QWidget>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QSpinBox;
class RadioGroup;

// The On-line mode page of the application settings: beep, find last, the
// history length and clearing, the history and battery ranges and the font of
// the monitoring messages.
class AppSetupOnlinePage final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AppSetupOnlinePage)

public:
    explicit AppSetupOnlinePage(const QStringList &texts, QWidget *parent = nullptr);

    void applyTexts();
    // fonts: the font names the screen offers.
    void load(const AppSetupValues &values, const QStringList &fonts);
    void store(AppSetupValues &values) const;

private:
    void showSample();

    const QStringList &m_texts;
    QCheckBox *m_beepBox;
    QCheckBox *m_findBox;
    QGroupBox *m_historyGroup;
    QLabel *m_historyLabel1;
    QSpinBox *m_historyEdit;
    QLabel *m_historyLabel2;
    QCheckBox *m_historyClearBox;
    RadioGroup *m_historyRadio;
    RadioGroup *m_batteryRadio;
    QGroupBox *m_monitorGroup;
    QComboBox *m_fontCombo;
    QLabel *m_sampleLabel;
};
