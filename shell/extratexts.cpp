#include "shell/extratexts.h"

#include <array>

namespace {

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
};

} // namespace

namespace ExtraTexts {

QString text(Id id, const QString &languageCode)
{
    const bool czech = languageCode.compare(QLatin1String("CZ"), Qt::CaseInsensitive) == 0;
    for (const Entry &e : kEntries) {
        if (e.id == id)
            return QString::fromUtf16(czech ? e.cz : e.us);
    }
    return {};
}

} // namespace ExtraTexts
