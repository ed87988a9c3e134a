/*
 * Builds the Online settings page: beep and find options, history length and clearing, two
 * five-level radio groups captioned with one shared text list, and the monitor font with a sample
 * label. The constructor lays out the widgets and ties each font selection change to showSample.
 * applyTexts sets captions, load fills the font list and the widget states, and store writes back
 * only the choices that are actually set.
 */
#include "shell/gui/settings/appsetuponlinepage.h"

#include "shell/gui/settings/radiogroup.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSpinBox>
#include <QVBoxLayout>

AppSetupOnlinePage::AppSetupOnlinePage(const QStringList &texts, QWidget *parent)
    : QWidget(parent)
    , m_texts(texts)
    , m_beepBox(new QCheckBox(this))
    , m_findBox(new QCheckBox(this))
    , m_historyGroup(new QGroupBox(this))
    , m_historyLabel1(new QLabel(m_historyGroup))
    , m_historyEdit(new QSpinBox(m_historyGroup))
    , m_historyLabel2(new QLabel(m_historyGroup))
    , m_historyClearBox(new QCheckBox(m_historyGroup))
    , m_historyRadio(new RadioGroup(QStringLiteral("HistoryRadio"), 5, this))
    , m_batteryRadio(new RadioGroup(QStringLiteral("BatteryRadio"), 5, this))
    , m_monitorGroup(new QGroupBox(this))
    , m_fontCombo(new QComboBox(m_monitorGroup))
    , m_sampleLabel(new QLabel(m_monitorGroup))
{
    setObjectName(QStringLiteral("OnlinePage"));
    m_beepBox->setObjectName(QStringLiteral("BeepBox"));
    m_findBox->setObjectName(QStringLiteral("FindBox"));
    m_historyGroup->setObjectName(QStringLiteral("HistoryLengthGroup"));
    m_historyLabel1->setObjectName(QStringLiteral("HistoryLengthLabel1"));
    m_historyEdit->setObjectName(QStringLiteral("HistoryEdit"));
    // QSpinBox clamps values to this range, so a stored history length outside 1 to 99999 loads as
    // the nearest limit and is stored back that way.
    m_historyEdit->setRange(1, 99999);
    m_historyLabel1->setBuddy(m_historyEdit);
    m_historyLabel2->setObjectName(QStringLiteral("HistoryLengthLabel2"));
    m_historyClearBox->setObjectName(QStringLiteral("HistoryClearBox"));
    m_monitorGroup->setObjectName(QStringLiteral("MonitorGroup"));
    m_fontCombo->setObjectName(QStringLiteral("MonitorFontCombo"));
    m_sampleLabel->setObjectName(QStringLiteral("MonitorTestLabel"));
    m_sampleLabel->setMinimumHeight(40);

    auto *historyLayout = new QGridLayout(m_historyGroup);
    historyLayout->addWidget(m_historyLabel1, 0, 0);
    historyLayout->addWidget(m_historyEdit, 0, 1);
    historyLayout->addWidget(m_historyLabel2, 0, 2);
    historyLayout->addWidget(m_historyClearBox, 1, 0, 1, 3);
    historyLayout->setColumnStretch(2, 1);
    auto *monitorLayout = new QVBoxLayout(m_monitorGroup);
    monitorLayout->addWidget(m_fontCombo);
    monitorLayout->addWidget(m_sampleLabel);

    auto *left = new QVBoxLayout;
    left->addWidget(m_beepBox);
    left->addWidget(m_findBox);
    left->addWidget(m_historyGroup);
    left->addWidget(m_monitorGroup);
    left->addStretch();
    auto *right = new QVBoxLayout;
    right->addWidget(m_historyRadio);
    right->addWidget(m_batteryRadio);
    right->addStretch();
    auto *layout = new QHBoxLayout(this);
    layout->addLayout(left, 1);
    layout->addLayout(right, 1);

    // This also fires inside load when the first font is added to the emptied combo, which makes
    // it current.
    connect(m_fontCombo, &QComboBox::currentIndexChanged, this, [this] { showSample(); });
}

void AppSetupOnlinePage::applyTexts()
{
    const auto t = [this](int entry) { return m_texts.value(entry); };
    m_beepBox->setText(t(219));
    m_findBox->setText(t(174));
    m_historyGroup->setTitle(t(220));
    m_historyLabel1->setText(t(223));
    m_historyLabel2->setText(t(221));
    m_historyClearBox->setText(t(224));
    // Both radio groups get the same five texts, so item i names the same level in each.
    const QStringList ranges = {t(207), t(208), t(209), t(210), t(211)};
    m_historyRadio->setTitle(t(218));
    m_historyRadio->setTexts(ranges);
    m_batteryRadio->setTitle(t(206));
    m_batteryRadio->setTexts(ranges);
    m_monitorGroup->setTitle(t(182));
    m_sampleLabel->setText(t(183));
}

void AppSetupOnlinePage::load(const AppSetupValues &values, const QStringList &fonts)
{
    m_fontCombo->clear();
    m_fontCombo->addItems(fonts);
    // The fallback order is the saved font, then Tahoma, then a Tahoma item inserted at the top.
    // The combo therefore always has a selection after load: with fonts {"Arial"} and a saved font
    // that is not offered, the items become {"Tahoma", "Arial"} with index 0.
    int font = m_fontCombo->findText(values.monitorFont);
    if (font < 0)
        font = m_fontCombo->findText(QStringLiteral("Tahoma"));
    if (font < 0) {
        // Without the default font the message windows show the screen's closest one; so does the sample.
        m_fontCombo->insertItem(0, QStringLiteral("Tahoma"));
        font = 0;
    }
    m_fontCombo->setCurrentIndex(font);
    // Called explicitly because setCurrentIndex emits no signal when the index does not change.
    showSample();
    m_beepBox->setChecked(values.beep);
    m_findBox->setChecked(values.findLast);
    m_historyEdit->setValue(values.historyLength);
    // Always unchecked on load, so clearHistory is stored true only when the box was ticked during
    // this showing.
    m_historyClearBox->setChecked(false);
    m_historyRadio->setItemIndex(values.historyLevel);
    m_batteryRadio->setItemIndex(values.batteryLevel);
}

void AppSetupOnlinePage::store(AppSetupValues &values) const
{
    values.beep = m_beepBox->isChecked();
    values.findLast = m_findBox->isChecked();
    values.historyLength = m_historyEdit->value();
    values.clearHistory = m_historyClearBox->isChecked();
    // No chosen item (-1) keeps the previous level; the battery group below follows the same rule.
    if (m_historyRadio->itemIndex() >= 0)
        values.historyLevel = m_historyRadio->itemIndex();
    if (m_batteryRadio->itemIndex() >= 0)
        values.batteryLevel = m_batteryRadio->itemIndex();
    if (m_fontCombo->currentIndex() >= 0)
        values.monitorFont = m_fontCombo->currentText();
}

void AppSetupOnlinePage::showSample()
{
    // Starts from the label's own font so its other attributes stay. The family changes only when
    // a font is selected, and the size is always 12 points.
    QFont font = m_sampleLabel->font();
    if (m_fontCombo->currentIndex() >= 0)
        font.setFamily(m_fontCombo->currentText());
    font.setPointSize(12);
    m_sampleLabel->setFont(font);
}
