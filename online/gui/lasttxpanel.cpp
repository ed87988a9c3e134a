/*
 * Builds a one-row strip of captioned read-only fields for the last event, a red low-battery mark,
 * a bold temperature label and an Add button. showState copies a LastTxPanelState into the widgets
 * and keeps it, so callers can read the state back, change a field and show it again.
 * setAddEnabled changes only the button and the kept state's flag. Captions come from the shared
 * language texts, and applyTexts sets them again after the texts change.
 */
#include "online/gui/lasttxpanel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

constexpr int kLastTxText = 35;
constexpr int kButtonText = 29;
constexpr int kMemoryText = 36;
constexpr int kAddText = 38;

// Shows a dash until a state is shown; read-only and left out of keyboard focus, the field only
// displays.
QLineEdit *readOnlyEdit(const char *name, int width, QWidget *parent)
{
    auto *edit = new QLineEdit(QStringLiteral("-"), parent);
    edit->setObjectName(QLatin1String(name));
    edit->setReadOnly(true);
    edit->setFocusPolicy(Qt::NoFocus);
    edit->setFixedWidth(width);
    return edit;
}

} // namespace

LastTxPanel::LastTxPanel(const QStringList &texts, QWidget *parent)
    : QWidget(parent)
    , m_texts(texts)
    , m_lastTxLabel(new QLabel(this))
    , m_buttonLabel(new QLabel(this))
    , m_memoryLabel(new QLabel(this))
    , m_lastTx(readOnlyEdit("LastTxEdit", 80, this))
    , m_button(readOnlyEdit("ButtonEdit", 64, this))
    , m_memory(readOnlyEdit("MemoryEdit", 48, this))
    , m_lowBattery(new QLabel(QStringLiteral(" Low Batt "), this))
    , m_temperature(new QLabel(this))
    , m_add(new QPushButton(this))
{
    setObjectName(QStringLiteral("PanelOnline"));
    m_lowBattery->setObjectName(QStringLiteral("LowBattLabel"));
    // Without auto-fill the label paints no background, so the red Window colour would not show.
    m_lowBattery->setAutoFillBackground(true);
    QPalette red = m_lowBattery->palette();
    red.setColor(QPalette::Window, QColor(255, 0, 0));
    red.setColor(QPalette::WindowText, QColor(255, 255, 255));
    m_lowBattery->setPalette(red);
    // The mark and the temperature stay hidden until a state turns them on.
    m_lowBattery->hide();
    m_temperature->setObjectName(QStringLiteral("TemperatureLabel"));
    QFont bold = m_temperature->font();
    bold.setBold(true);
    m_temperature->setFont(bold);
    m_temperature->hide();
    m_add->setObjectName(QStringLiteral("AddButton"));
    // Add starts disabled; only showState or setAddEnabled can enable it.
    m_add->setEnabled(false);

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 2, 4, 2);
    layout->addWidget(m_lastTxLabel);
    layout->addWidget(m_lastTx);
    layout->addSpacing(8);
    layout->addWidget(m_buttonLabel);
    layout->addWidget(m_button);
    layout->addSpacing(8);
    layout->addWidget(m_memoryLabel);
    layout->addWidget(m_memory);
    layout->addSpacing(8);
    layout->addWidget(m_lowBattery);
    layout->addWidget(m_temperature);
    // The stretch pushes Add to the right edge whatever the widths of the fields before it.
    layout->addStretch(1);
    layout->addWidget(m_add);
    // Captions are set here once and again on each later applyTexts call.
    applyTexts();
    connect(m_add, &QPushButton::clicked, this, &LastTxPanel::addClicked);
}

void LastTxPanel::applyTexts()
{
    m_lastTxLabel->setText(m_texts.value(kLastTxText));
    m_buttonLabel->setText(m_texts.value(kButtonText));
    m_memoryLabel->setText(m_texts.value(kMemoryText));
    m_add->setText(m_texts.value(kAddText));
}

void LastTxPanel::showState(const LastTxPanelState &state)
{
    m_state = state;
    m_lastTx->setText(state.lastTx);
    m_button->setText(state.button);
    m_memory->setText(state.memory);
    m_lowBattery->setVisible(state.lowBatteryShown);
    m_temperature->setText(state.temperature);
    m_temperature->setVisible(state.temperatureShown);
    m_add->setEnabled(state.addEnabled);
}

void LastTxPanel::setAddEnabled(bool enabled)
{
    m_state.addEnabled = enabled;
    m_add->setEnabled(enabled);
}
