/*
 * Builds the direct relay control page: a read-only state field per relay, three tick boxes per
 * relay for the new state, and a pulse time in minutes, seconds and milliseconds. prepare hides
 * the rows beyond the receiver's relay count, and showStates fills the state fields from a bit
 * mask. Pressing Send builds an order from the ticks of the shown rows and the normalised time.
 * The spin boxes are normalised whenever their editing ends and again just before an order is
 * built. All texts come from the texts list and are set again by applyTexts.
 */
#include "online/gui/directcontrolpage.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

// Indexes into the texts list; the three choice boxes take 307, 308 and 309 in column order.
constexpr int kStateGroupText = 300;
constexpr int kNewStateGroupText = 301;
constexpr int kRelayText = 302;
constexpr int kOnStateText = 303;
constexpr int kOffStateText = 304;
constexpr int kSendText = 305;
constexpr int kRefreshText = 306;
constexpr int kFirstChoiceText = 307;
constexpr int kTimeGroupText = 59;

// The range is set before the value because QSpinBox clamps a value to its current range: with the
// default range of 0 to 99, a start value of 500 set first would become 99.
QSpinBox *spin(const char *name, int max, int step, int value, QWidget *parent)
{
    auto *box = new QSpinBox(parent);
    box->setObjectName(QLatin1String(name));
    box->setRange(0, max);
    box->setSingleStep(step);
    box->setValue(value);
    return box;
}

} // namespace

DirectControlPage::DirectControlPage(const QStringList &texts, QWidget *parent)
    : QWidget(parent)
    , m_texts(texts)
    , m_stateGroup(new QGroupBox(this))
    , m_newStateGroup(new QGroupBox(this))
    , m_timeGroup(new QGroupBox(this))
    , m_minutes(spin("MinEdit", 110, 1, 0, m_timeGroup))
    , m_seconds(spin("SecEdit", 59, 1, 0, m_timeGroup))
    , m_milliseconds(spin("MilEdit", 900, 100, 500, m_timeGroup))
    , m_send(new QPushButton(this))
    , m_refresh(new QPushButton(this))
{
    m_stateGroup->setObjectName(QStringLiteral("StateGroup"));
    m_newStateGroup->setObjectName(QStringLiteral("NewStateGroup"));
    m_timeGroup->setObjectName(QStringLiteral("TimeGroup"));
    m_send->setObjectName(QStringLiteral("DirectSendButton"));
    m_refresh->setObjectName(QStringLiteral("DirectRefreshButton"));

    auto *states = new QGridLayout(m_stateGroup);
    auto *choices = new QGridLayout(m_newStateGroup);
    // The %1 in each name takes the relay number from 1, giving for example DirectOn1 and
    // DirectPuls3.
    const char *choiceNames[] = {"DirectOn%1", "DirectOff%1", "DirectPuls%1"};
    for (int i = 0; i < kRelays; ++i) {
        const std::size_t r = std::size_t(i);
        const QString n = QString::number(i + 1);
        m_relayLabel[r] = new QLabel(m_stateGroup);
        m_relayLabel[r]->setObjectName(QStringLiteral("DirectChLabel") + n);
        m_numberLabel[r] = new QLabel(n, m_stateGroup);
        m_numberLabel[r]->setObjectName(QStringLiteral("Direct%1Label").arg(n));
        m_state[r] = new QLineEdit(m_stateGroup);
        m_state[r]->setObjectName(QStringLiteral("DirectCh%1Edit").arg(n));
        m_state[r]->setReadOnly(true);
        m_state[r]->setFixedWidth(56);
        states->addWidget(m_relayLabel[r], i, 0);
        states->addWidget(m_numberLabel[r], i, 1);
        states->addWidget(m_state[r], i, 2);
        for (int c = 0; c < 3; ++c) {
            QCheckBox *box = new QCheckBox(m_newStateGroup);
            box->setObjectName(QString::fromLatin1(choiceNames[c]).arg(n));
            m_choice[r][std::size_t(c)] = box;
            choices->addWidget(box, i, c);
            // Only the column is captured, so choiceClicked learns the kind of box clicked, not
            // its relay.
            connect(box, &QCheckBox::clicked, this, [this, c] { choiceClicked(Choice(c)); });
        }
    }

    auto *time = new QHBoxLayout(m_timeGroup);
    const std::pair<QSpinBox *, const char *> parts[] = {
        {m_minutes, "Min"}, {m_seconds, "Sec"}, {m_milliseconds, "Millisec"}};
    for (const auto &[box, unit] : parts) {
        time->addWidget(box);
        time->addWidget(new QLabel(QLatin1String(unit), m_timeGroup));
        // Each box re-normalises all three when its editing ends, so the shown values are those an
        // order would use.
        connect(box, &QSpinBox::editingFinished, this, &DirectControlPage::normaliseTime);
    }

    auto *buttons = new QVBoxLayout;
    buttons->addWidget(m_timeGroup);
    buttons->addWidget(m_send);
    buttons->addWidget(m_refresh);
    buttons->addStretch(1);
    auto *layout = new QHBoxLayout(this);
    layout->addWidget(m_stateGroup, 0, Qt::AlignTop);
    layout->addWidget(m_newStateGroup, 0, Qt::AlignTop);
    layout->addLayout(buttons);
    layout->addStretch(1);

    // order normalises the spin boxes first, so pressing Send also rewrites them.
    connect(m_send, &QPushButton::clicked, this, [this] { Q_EMIT sendRequested(order()); });
    connect(m_refresh, &QPushButton::clicked, this, &DirectControlPage::refreshRequested);
    applyTexts();
    // The rows shown at first are those RelayControl::shownRelays gives for a count of 0.
    prepare(0);
}

void DirectControlPage::applyTexts()
{
    m_stateGroup->setTitle(m_texts.value(kStateGroupText));
    m_newStateGroup->setTitle(m_texts.value(kNewStateGroupText));
    m_timeGroup->setTitle(m_texts.value(kTimeGroupText));
    m_send->setText(m_texts.value(kSendText));
    m_refresh->setText(m_texts.value(kRefreshText));
    // Every row gets its texts, hidden ones included, so rows that prepare shows later are already
    // labelled.
    for (std::size_t r = 0; r < kRelays; ++r) {
        m_relayLabel[r]->setText(m_texts.value(kRelayText));
        for (std::size_t c = 0; c < 3; ++c)
            m_choice[r][c]->setText(m_texts.value(kFirstChoiceText + int(c)));
    }
}

void DirectControlPage::prepare(int relayCount)
{
    // Every relay the receiver has gets its controls, whatever their number.
    m_shown = RelayControl::shownRelays(relayCount);
    // The loop runs over all kRelays rows, so rows hidden by an earlier call are shown again when
    // the count grows.
    for (int i = 0; i < kRelays; ++i) {
        const std::size_t r = std::size_t(i);
        const bool shown = i < m_shown;
        m_relayLabel[r]->setVisible(shown);
        m_numberLabel[r]->setVisible(shown);
        m_state[r]->setVisible(shown);
        for (QCheckBox *box : m_choice[r])
            box->setVisible(shown);
    }
}

void DirectControlPage::showStates(quint8 states)
{
    for (int i = 0; i < kRelays; ++i) {
        // Bit i of states is relay i + 1: states 0x05 marks relays 1 and 3 on, in red, and the
        // rest off, in dark green. Hidden rows are filled too.
        const bool on = states & (1u << i);
        QLineEdit *edit = m_state[std::size_t(i)];
        edit->setText(m_texts.value(on ? kOnStateText : kOffStateText));
        QPalette p = edit->palette();
        p.setColor(QPalette::Text, on ? QColor(255, 0, 0) : QColor(0, 0x80, 0));
        edit->setPalette(p);
    }
}

QCheckBox *DirectControlPage::choice(int relay, Choice c) const
{
    // Relays count from 1, so relay 1 is row 0; std::array::at throws std::out_of_range for a
    // relay outside 1 to kRelays or a choice past the third.
    return m_choice.at(std::size_t(relay - 1)).at(std::size_t(c));
}

void DirectControlPage::choiceClicked(Choice winner)
{
    // Every relay whose box of the clicked kind is ticked loses its other two ticks.
    for (auto &relay : m_choice) {
        // Every relay is checked, not just the one clicked, and a click that unticks a box changes
        // nothing, since only ticked boxes of the clicked kind clear their neighbours.
        if (!relay[std::size_t(winner)]->isChecked())
            continue;
        for (std::size_t c = 0; c < 3; ++c) {
            if (c != std::size_t(winner))
                relay[c]->setChecked(false);
        }
    }
}

void DirectControlPage::normaliseTime()
{
    // normalised decides how the units carry; writing all three back makes the boxes show its
    // result.
    const RelayControl::PulseTime t = RelayControl::normalised(
        {m_minutes->value(), m_seconds->value(), m_milliseconds->value()});
    m_minutes->setValue(t.minutes);
    m_seconds->setValue(t.seconds);
    m_milliseconds->setValue(t.milliseconds);
}

RelayControl::Order DirectControlPage::order()
{
    // Normalising first makes the pulse units come from exactly the values the boxes then show.
    normaliseTime();
    RelayControl::Order o;
    o.time = RelayControl::pulseUnits({m_minutes->value(), m_seconds->value(), m_milliseconds->value()});
    // Only shown rows add bits, so ticks left in hidden rows are ignored. Bit i stands for relay i
    // + 1, as in showStates: On ticked for relay 3 sets 4 in onMask.
    for (int i = 0; i < m_shown; ++i) {
        const int bit = 1 << i;
        const auto &relay = m_choice[std::size_t(i)];
        o.onMask |= relay[On]->isChecked() ? bit : 0;
        o.offMask |= relay[Off]->isChecked() ? bit : 0;
        o.pulseMask |= relay[Pulse]->isChecked() ? bit : 0;
    }
    return o;
}
