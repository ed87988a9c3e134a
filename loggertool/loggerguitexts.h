#pragma once

#include <QCoreApplication>
#include <QString>

// The logger tool's texts for checked input, interrupted transfers and the
// window's captions and notices, Czech in the source and translated like the
// rest of the tool's texts.
class LoggerGuiTexts final
{
    Q_DECLARE_TR_FUNCTIONS(LoggerGuiTexts)

public:
    // field: the name of the edit, as its label shows it.
    static QString badAddress(const QString &field)
    {
        return tr("Neplatná adresa v poli „%1“: zadejte čtyři čísla 0–255 oddělená tečkami.").arg(field);
    }
    static QString badMac(const QString &field)
    {
        return tr("Neplatná MAC adresa v poli „%1“: zadejte šest dvojic šestnáctkových číslic oddělených "
                  "dvojtečkou, např. 00:50:C2:A1:B2:C3.")
            .arg(field);
    }

    static QString downloadRunning() { return tr("Stahování záznamů ještě neskončilo. Opravdu je přerušit?"); }
    static QString firmwareRunning()
    {
        return tr("Nahrávání firmwaru ještě neskončilo. Po přerušení zůstane firmware v zařízení neúplný "
                  "a bude nutné jej nahrát znovu. Opravdu je přerušit?");
    }
    static QString firmwareIncomplete()
    {
        return tr("Nahrávání firmwaru nebylo dokončeno: firmware v zařízení je neúplný, nahrajte jej znovu.");
    }

    // The caption before the record count in the status bar.
    static QString recordCount() { return tr("Záznamy:"); }
    // The title over the event numbers of the event list.
    static QString columnNumber() { return tr("Č."); }
    // After a configuration or MAC write, while the device starts anew.
    static QString restarting(const QString &address, int seconds)
    {
        return tr("Zařízení %1 se restartuje, nové hledání za %2 s …").arg(address).arg(seconds);
    }
};
