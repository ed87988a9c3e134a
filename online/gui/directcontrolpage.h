#pragma once

#include "protocol/relaycontrol.h"

#include <QStringList>
#include <QWidget>

#include <array>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;

// The "Direct Control" page: the present state of each relay, the on, off and
// pulse choices (one per relay), the pulse time, Send and Refresh. Shows the
// relays 1 to the receiver's relay count.
class DirectControlPage final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DirectControlPage)

public:
    static constexpr int kRelays = RelayControl::kMaxRelays;
    enum Choice { On = 0, Off = 1, Pulse = 2 };

    DirectControlPage(const QStringList &texts, QWidget *parent = nullptr);

    // Prepares the page for a receiver with relayCount relays.
    void prepare(int relayCount);
    int shownRelays() const { return m_shown; }
    void applyTexts();
    // Bit n - 1 of states is relay n: on in red, off in green.
    void showStates(quint8 states);

    // The ticked choices and the normalised pulse time.
    RelayControl::Order order();
    // Rounds and limits the pulse time and shows it again.
    void normaliseTime();

    QCheckBox *choice(int relay, Choice choice) const;
    QLineEdit *stateEdit(int relay) const { return m_state.at(std::size_t(relay - 1)); }
    QSpinBox *minutesEdit() const { return m_minutes; }
    QSpinBox *secondsEdit() const { return m_seconds; }
    QSpinBox *millisecondsEdit() const { return m_milliseconds; }
    QPushButton *sendButton() const { return m_send; }
    QPushButton *refreshButton() const { return m_refresh; }

Q_SIGNALS:
    void sendRequested(const RelayControl::Order &order);
    void refreshRequested();

private:
    void choiceClicked(Choice choice);

    const QStringList &m_texts;
    int m_shown = 0;
    QGroupBox *m_stateGroup;
    QGroupBox *m_newStateGroup;
    QGroupBox *m_timeGroup;
    std::array<QLabel *, kRelays> m_relayLabel{};
    std::array<QLabel *, kRelays> m_numberLabel{};
    std::array<QLineEdit *, kRelays> m_state{};
    std::array<std::array<QCheckBox *, 3>, kRelays> m_choice{};
    QSpinBox *m_minutes;
    QSpinBox *m_seconds;
    QSpinBox *m_milliseconds;
    QPushButton *m_send;
    QPushButton *m_refresh;
};
