#pragma once

#include <QCoreApplication>
#include <QString>

// The logger tool's texts for checked input, Czech in the source and
// translated like the rest of the tool's texts.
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
};
