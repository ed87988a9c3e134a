/*
 * Looks up the program's own texts in a fixed table whose rows pair an identifier with a US and a
 * CZ text, both as UTF-16 literals. text searches the rows in order for the identifier. It takes
 * the CZ column only for the language code CZ, in any letter case, and the US column for every
 * other code.
 */
#include "model/extratexts.h"

#include <array>

namespace {

// The pointers refer to string literals with static storage, so the table owns nothing.
struct Entry {
    ExtraTexts::Id id;
    const char16_t *us;
    const char16_t *cz;
};

// One row per text; new rows go to the end of the enumeration and here.
constexpr std::array kEntries = {
    Entry{ExtraTexts::Id::SaveLinkTrace, u"Save link trace ...", u"Uložit záznam komunikace ..."},
    Entry{ExtraTexts::Id::LinkTraceFilter, u"Link trace (*.txt);;All files (*)",
          u"Záznam komunikace (*.txt);;Všechny soubory (*)"},
    Entry{ExtraTexts::Id::LinkTraceStopped, u"The link trace to %1 has stopped: %2",
          u"Záznam komunikace do %1 byl zastaven: %2"},
    Entry{ExtraTexts::Id::LinkTraceNotOpened, u"The link trace cannot be written to %1: %2",
          u"Záznam komunikace nelze zapisovat do %1: %2"},
    Entry{ExtraTexts::Id::LinkTraceNotSaved, u"The link trace cannot be saved to %1: %2",
          u"Záznam komunikace nelze uložit do %1: %2"},
    Entry{ExtraTexts::Id::Undo, u"Undo", u"Zpět"},
    Entry{ExtraTexts::Id::Redo, u"Redo", u"Znovu"},
    Entry{ExtraTexts::Id::AccountsUnusable,
          u"The accounts file cannot be used: %1\nNobody can log in until the file is removed or restored "
          u"from a backup. The program ends.",
          u"Soubor účtů nelze použít: %1\nNikdo se nemůže přihlásit, dokud soubor neodstraníte nebo neobnovíte "
          u"ze zálohy. Program bude ukončen."},
    Entry{ExtraTexts::Id::AccountsReadOnly,
          u"The accounts file cannot be read whole: %1\nThe accounts are shown read-only and are not written. "
          u"Remove the file or restore it from a backup to edit them.",
          u"Soubor účtů nelze přečíst celý: %1\nÚčty jsou zobrazeny jen pro čtení a nebudou zapsány. "
          u"Pro jejich úpravy soubor odstraňte nebo obnovte ze zálohy."},
    Entry{ExtraTexts::Id::ReservedProfileName,
          u"The name \"Free\" ends the list of connections in the settings file. Choose another name.",
          u"Název \"Free\" ukončuje seznam připojení v souboru nastavení. Zvolte jiný název."},
};

} // namespace

namespace ExtraTexts {

QString text(Id id, const QString &languageCode)
{
    // The comparison ignores case, so "cz" also picks Czech.
    const bool czech = languageCode.compare(QLatin1String("CZ"), Qt::CaseInsensitive) == 0;
    for (const Entry &e : kEntries) {
        // The first row with the id wins; fromUtf16 reads up to the literal's terminating zero.
        if (e.id == id)
            return QString::fromUtf16(czech ? e.cz : e.us);
    }
    // An id without a row gives an empty string.
    return {};
}

} // namespace ExtraTexts
