/*
 * Turns one polled event into the panel's texts and decides whether "Add" is offered.
 */
#include "online/lasttxpanelstate.h"

#include "online/eventdecoding.h"

void LastTxPanelState::apply(const TransmitterEvent &e)
{
    if (e.empty) {
        lastTx = QStringLiteral("-");
        button = QStringLiteral("-");
        return;
    }
    lastTx = e.serial;
    temperatureShown = false;
    button = e.button;
    // Family A shows an input state text instead of the digit. Family B sets the temperature. Any
    // other family hides the temperature but keeps its old text.
    if (e.family() == QLatin1Char('A')) {
        button = buttonStateText(e.serial, e.button);
    } else if (e.family() == QLatin1Char('B')) {
        temperature = temperatureText(e.temperatureRaw);
        temperatureShown = true;
    }
    lowBatteryShown = ::lowBatteryShown(e);
    memory = memoryPositionText(e.memoryPosition);
}

bool addEnabled(const TransmitterEvent &event, const AddContext &c)
{
    if (event.empty || c.monitorAddDialogShown)
        return false;
    // For example, with the memory view empty and the file view holding the event, only the
    // relay-mask layout turns "Add" on.
    return (!c.memoryViewEmpty && !c.memoryViewMatch) || (!c.fileViewEmpty && !c.fileViewMatch) || c.relayMaskLayout
           || (c.memoryViewEmpty && c.fileViewEmpty);
}
