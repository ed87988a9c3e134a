#pragma once

#include <QList>
#include <QString>

#include <array>

// One input state of an input transmitter: the text shown and the button code it stands for.
struct TransmitterInput {
    QString name;
    int value = 0;
};

// One button of a button transmitter: picture place in the edit dialog and its code weight.
struct TransmitterButton {
    bool visible = false;
    int top = 0;
    int left = 0;
    int value = 0;
};

// One transmitter type of Tx.def.
struct TransmitterType {
    QString name;
    bool isButtonType = false;
    int count = 0;
    QString codePrefix;
    std::array<TransmitterButton, 4> buttons{};
    QList<TransmitterInput> inputs;
};
