#pragma once

#include <QList>
#include <QString>

#include <array>

// One input state of an input transmitter: the text shown and the button code it stands for.
struct TInput {
    QString Name;
    int Value = 0;
};

// One button of a button transmitter: picture place in the edit dialog and its code weight.
struct TTxButton {
    bool Visible = false;
    int Top = 0;
    int Left = 0;
    int Value = 0;
};

// One transmitter type of Tx.def.
struct TTx {
    QString Name;
    bool IsButtonType = false;
    int Count = 0;
    QString CodePrefix;
    std::array<TTxButton, 4> Buttons{};
    QList<TInput> Inputs;
};
