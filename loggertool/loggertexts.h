/*
 * Gathers every fixed user-visible text of the tool as static functions that return tr() of a
 * Czech source string. The translation catalogue is looked up by that context and source text, so
 * editing a Czech string leaves it untranslated until the catalogue is regenerated. Texts with
 * parameters fill their placeholders with arg() after translation, so a translation may reorder
 * %1, %2 and %3.
 */
#pragma once

#include <QCoreApplication>
#include <QString>

// The logger tool's own fixed texts, Czech in the source and translated through
// Qt's translation system; the window, the command line and the core share them.
class LoggerTexts final
{
    // Gives the class a tr() whose context is the class name; renaming the class detaches it from
    // the existing catalogue entries.
    Q_DECLARE_TR_FUNCTIONS(LoggerTexts)

public:
    static QString title() { return tr("VLX Logger"); }

    // Connection and frames.
    static QString invalidAddress() { return tr("Neplatná IP adresa !"); }
    static QString cannotConnect() { return tr("Spojení se nepodařilo navázat !"); }
    static QString connectionFailed() { return tr("Spojení se nezdařilo."); }
    // The lines under a failed connection: where, why, and where to change it.
    static QString connectAddress(const QString &address, int port, const QString &systemText)
    {
        // The arg() calls fill %1 with the address, %2 with the port and %3 with the system's
        // text.
        return tr("Adresa %1, port %2: %3").arg(address).arg(port).arg(systemText);
    }
    static QString reasonRefused() { return tr("Na této adrese a portu nic nenaslouchá."); }
    static QString reasonNoRoute() { return tr("K této adrese nevede z tohoto počítače žádná cesta."); }
    static QString reasonTimedOut() { return tr("Zařízení včas neodpovědělo: je vypnuté, nebo spojení blokuje firewall."); }
    static QString reasonPermission() { return tr("Tento počítač spojení nepovoluje (chybí oprávnění)."); }
    static QString whereToChange() { return tr("Adresu zadejte v poli „IP adresa:“ nebo zvolte zařízení v seznamu."); }
    static QString deviceSilent() { return tr("Zařízení neodpovídá."); }
    static QString tcpStackError() { return tr("TCP stack error !"); }
    static QString stackError() { return tr("Stack error !"); }
    static QString uartBusy() { return tr("UART busy"); }
    static QString connecting() { return tr("Připojování"); }
    static QString connected() { return tr("Připojeno"); }
    // A page written and read back differs.
    static QString writeNotConfirmed() { return tr("Zařízení zápis nepotvrdilo: zpětně přečtená data se liší."); }
    // The connection closed before every queued frame went out.
    static QString notAllSent() { return tr("Data se nepodařilo odeslat do zařízení celá."); }

    // Memory.
    static QString memoryEmpty() { return tr("Paměť je prázdná!"); }
    static QString eraseQuestion() { return tr("Opravdu vymazat paměť záznamů v zařízení?"); }
    static QString downloadIncomplete(int read, int total)
    {
        // Called as downloadIncomplete(120, 500), it reports 120 records loaded out of 500.
        return tr("Stahování nebylo dokončeno: načteno %1 z %2 záznamů.").arg(read).arg(total);
    }

    // Data file of names.
    static QString rxDefMissing() { return tr("Soubor nelze otevřít! - Rx.def"); }
    static QString rxDefBroken() { return tr("Neplatný formát souboru! - Rx.def"); }
    static QString unknownReceiverType() { return tr("Neznámý typ přijímače!"); }
    static QString badFileFormat() { return tr("Neplatný formát souboru!"); }
    static QString badImageLength() { return tr("Neplatný formát souboru - délka!"); }
    static QString cannotOpenFile() { return tr("Soubor nelze otevřít!"); }

    // Export column titles.
    static QString columnPosition() { return tr("Pam. místo"); }
    static QString columnTime() { return tr("Čas příjmu"); }
    static QString columnCode() { return tr("RF kód"); }
    static QString columnButtons() { return tr("Tlačitka"); }
    static QString columnExtra() { return tr("Plovoucí část"); }
    static QString columnBattery() { return tr("Slabá baterie"); }
    static QString columnUserId() { return tr("Uživ. čislo"); }
    // n numbers the comment columns.
    static QString columnComment(int n) { return tr("Komentář %1").arg(n); }
    // It shares its source text and context with columnBattery, so the catalogue can hold only one
    // translation for both.
    static QString lowBattery() { return tr("Slabá baterie"); }

    // Firmware.
    static QString noFirmwareData() { return tr("Soubor neobsahuje správná data !"); }
    static QString hexBadRecord(int line) { return tr("Chybný záznam na řádku %1.").arg(line); }
    static QString hexBadChecksum(int line) { return tr("Chybný kontrolní součet na řádku %1.").arg(line); }
    static QString hexOverlap(int line) { return tr("Data se překrývají s předchozími na řádku %1.").arg(line); }
    static QString hexUnsupportedType(int line) { return tr("Nepodporovaný typ záznamu na řádku %1.").arg(line); }
    static QString hexNoEndRecord() { return tr("Soubor nekončí záznamem konce dat."); }
    static QString hexNotRecord(int line) { return tr("Řádek %1 není záznam HEX souboru.").arg(line); }
    static QString hexAfterEnd(int line) { return tr("Řádek %1 následuje za záznamem konce dat.").arg(line); }
    // from: the address in hexadecimal digits.
    static QString firmwareLeftOut(int bytes, const QString &from)
    {
        // The digits arrive already formatted, and the text appends the "h" suffix itself.
        return tr("Vynecháno %1 bajtů od adresy %2h: patří do vlastní oblasti zařízení (zavaděč, konfigurace).")
            .arg(bytes)
            .arg(from);
    }
    static QString firmwareUploadRest() { return tr("Nahrát zbytek souboru?"); }
    // Only the prefix passes through tr(); the block number is appended untranslated, so the
    // trailing space belongs to the source text.
    static QString writingBlock(int block) { return tr("wr block ") + QString::number(block); }
    static QString verifyingBlock(int block) { return tr("vverify block ") + QString::number(block); }
    static QString verifyFailed() { return tr("Pří verifikaci nastala chyba."); }
    // As with the block texts, the number follows the translated sentence instead of a
    // placeholder.
    static QString verifyFailedAt(int block) { return tr("Pří verifikaci nastala chyba. ") + QString::number(block); }
    static QString firmwareCompleted() { return tr("Firmware upload completed."); }
};
