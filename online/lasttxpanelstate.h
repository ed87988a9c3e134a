#pragma once

#include "online/transmitterevent.h"

#include <QString>

// What the last-Tx panel shows: the last polled event's serial, button (or
// input state), memory position, low-battery mark and temperature, and whether
// "Add" may add a record for it.
struct LastTxPanelState {
    QString lastTx = QStringLiteral("-");
    QString button = QStringLiteral("-");
    QString memory = QStringLiteral("-");
    bool lowBatteryShown = false;
    bool temperatureShown = false;
    QString temperature;
    bool addEnabled = false;

    // Takes one polled event. An empty event resets only the serial and the
    // button; the other fields keep what the last event showed.
    void apply(const TransmitterEvent &event);

    friend bool operator==(const LastTxPanelState &, const LastTxPanelState &) = default;
};

// Where the event's transmitter and button were found, for the "Add" button.
struct AddContext {
    bool memoryViewEmpty = true;
    bool memoryViewMatch = false;
    bool fileViewEmpty = true;
    bool fileViewMatch = false;
    bool relayMaskLayout = false;
    bool monitorAddDialogShown = false;
};

// "Add" is offered after a non-empty event that a non-empty view does not
// hold, with the relay-mask layout, or when no view shows records; never while
// the monitoring add dialog is open.
bool addEnabled(const TransmitterEvent &event, const AddContext &context);
