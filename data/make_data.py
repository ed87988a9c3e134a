#!/usr/bin/env python3
"""Writes the data files shipped beside the programs and checks them.

    python3 make_data.py          write every file, then check
    python3 make_data.py --check  only check the files as they are

Text files are code page 1250 with CR LF after every line. The receiver
layouts, relay functions and sample records are kept here in one place so
that the layout maps, the record counts and the sample data cannot drift
apart; the check at the end decodes and re-encodes every record the same
way the programs do.
"""

import math
import os
import struct
import sys
import wave

HERE = os.path.dirname(os.path.abspath(__file__))
ENCODING = "cp1250"
FIELDS = "SBOKTE"

# --------------------------------------------------------------------------
# Receiver types
# --------------------------------------------------------------------------
# A layout lists the raw record character by character as (letter, position).
# Every type starts with the same 8 characters: the function byte (its high
# nibble is reserved and always 0, so the function code is "0n"), then the
# button nibble and the 5-digit transmitter code, as the receiver stores them.
# Reserved characters use the letter "X"; they are always "0", and the encode
# map rebuilds them from O01, the unused high digit of the function code.


def seq(letter, first, last):
    return [(letter, p) for p in range(first, last + 1)]


HEAD = [("X", 1), ("O", 2), ("B", 1)] + seq("S", 1, 5)
PAD = [("X", 9), ("X", 9)]

RECEIVERS = [
    # TypeId, name, relays, per-relay, erase block, memory start, memory end, layout
    dict(id="VR1BOX-K", name="VR1 Box K - 1 relay, text", relays=1, per_relay=False,
         erase=512, mem=(0x1000, 0x1FFF),
         layout=HEAD + seq("K", 1, 2) + seq("T", 1, 4) + seq("E", 1, 16) + PAD),
    dict(id="BOXIMP-K", name="Box IMP K - 2 relays, text", relays=2, per_relay=False,
         erase=256, mem=(0x1000, 0x17FF),
         layout=HEAD + seq("T", 1, 4) + seq("K", 1, 2) + seq("E", 1, 16) + PAD),
    # One receiver character (a nibble after a reserved one) before 8 text bytes.
    dict(id="VR8BOX-K", name="VR8 Box K - 8 relays, time per relay, text", relays=8, per_relay=True,
         erase=512, mem=(0x1000, 0x2FFF),
         layout=HEAD + seq("T", 1, 32) + [("X", 2), ("E", 1)] + seq("E", 2, 17) + PAD * 3),
    dict(id="RK2-P", name="RK2-P - 2 relays, time per relay", relays=2, per_relay=True,
         erase=256, mem=(0x1000, 0x13FF),
         layout=HEAD + seq("T", 1, 8)),
    dict(id="RK4-M", name="RK4-M - 4 relays, packed list", relays=4, per_relay=False,
         erase=2048, mem=(0x1000, 0x1FFF),
         layout=HEAD + seq("K", 1, 2) + seq("T", 1, 4) + PAD),
    dict(id="RK4-P", name="RK4-P - 4 relays, time per relay", relays=4, per_relay=True,
         erase=512, mem=(0x1000, 0x1BFF),
         layout=HEAD + seq("T", 1, 16)),
    # The time is stored low byte first.
    dict(id="RK8-M", name="RK8-M - 8 relays", relays=8, per_relay=False,
         erase=512, mem=(0x1000, 0x17FF),
         layout=HEAD + seq("K", 1, 2) + [("T", 3), ("T", 4), ("T", 1), ("T", 2)] + PAD),
]


def decode_map(rx):
    return "".join("%s%02d" % g for g in rx["layout"])


def encode_map(rx):
    return "".join("%s%02d" % (g if g[0] in FIELDS else ("O", 1)) for g in rx["layout"])


def record_length(rx):
    return len(rx["layout"])


def record_count(rx):
    start, end = rx["mem"]
    return (end - start + 1) // (record_length(rx) // 2)


# --------------------------------------------------------------------------
# Relay functions
# --------------------------------------------------------------------------
# Function codes are the same in the whole family. "Direct" and "Inverse" are
# the names the edit dialog offers for input modules, so every Decoder carries
# them untranslated.
CODES = {"mono": "01", "bi": "02", "timed": "03", "direct": "04", "inverse": "05",
         "on": "06", "off": "07"}
NAMES = {
    "US": {"mono": "Monostable", "bi": "Bistable", "timed": "Timed", "impulse": "Impulse",
           "on": "On", "off": "Off", "direct": "Direct", "inverse": "Inverse"},
    "CZ": {"mono": "Monostabilní", "bi": "Bistabilní", "timed": "Časová", "impulse": "Impulz",
           "on": "Zapnout", "off": "Vypnout", "direct": "Direct", "inverse": "Inverse"},
}
# Functions offered for ordinary transmitters; "impulse" is the monostable code.
FUNCTIONS = {
    "BOXIMP-K": ["impulse", "bi", "on", "off", "timed"],
}
DEFAULT_FUNCTIONS = ["mono", "bi", "timed"]


def code_of(key):
    return CODES["mono" if key == "impulse" else key]


def rxfnc_block(rx, lang):
    names = NAMES[lang]
    funcs = FUNCTIONS.get(rx["id"], DEFAULT_FUNCTIONS)
    decoder = funcs + ["direct", "inverse"]
    untimed = [code_of(k) for k in decoder if k != "timed"]
    time_digits = 4 * rx["relays"] if rx["per_relay"] else 4
    zero = "0" * time_digits
    t_sel = "".join("T%02d" % p for p in range(1, time_digits + 1))
    o_sel = "O01O02"
    lines = [
        rx["id"],
        str(record_count(rx)),
        "SingleRelay=%d" % (rx["relays"] if rx["per_relay"] else 0),
        "Functions=" + ",".join(names[k] for k in funcs) + "#",
        "Time=%02d" % funcs.index("timed"),
        "Decoder=" + ",".join("%s=%s" % (code_of(k), names[k]) for k in decoder) + "#",
        # A zero time is accepted only together with a function that takes no
        # time; any non-zero time matches no source value and passes.
        "Check=1",
        "%s=%s@%s#" % (t_sel, o_sel, ",".join("%s=%s" % (zero, c) for c in untimed)),
        # Functions without a time store a zero time.
        "Set=1",
        "%s=%s@%s#" % (o_sel, t_sel, ",".join("%s=%s" % (c, zero) for c in untimed)),
        "#E",
    ]
    return lines


# --------------------------------------------------------------------------
# Transmitter types
# --------------------------------------------------------------------------
HIDDEN = "-00000"
# The edit dialog draws records without a type with the first type's picture,
# so the first type offers all four buttons.
TRANSMITTERS = [
    ("Keyfob 4 buttons", "B4C4", ["V16168", "V16564", "V56162", "V56561"]),
    ("Keyfob 3 buttons", "B3C3", ["V12368", "V40364", "V68362", HIDDEN]),
    ("Keyfob 2 buttons", "B2C2", ["V36168", "V36564", HIDDEN, HIDDEN]),
    ("Keyfob 1 button", "B1C1", ["V36368", HIDDEN, HIDDEN, HIDDEN]),
    ("Wall transmitter 2 buttons", "B2D2", ["V20368", "V56364", HIDDEN, HIDDEN]),
    # Input modules report the state of inputs A and B in the button digit;
    # 15 ("Ini") is the code the edit dialog gives every input module record.
    ("Input module 2 inputs", "I5A1", ["03 A=0,B=0", "06 A=1,B=0", "09 A=0,B=1",
                                        "12 A=1,B=1", "15 Ini"]),
    ("Input module 1 input", "I3A2", ["03 A=0", "06 A=1", "15 Ini"]),
    ("Temperature sensor", "I1B0", ["01 Temperature"]),
]


def tx_lines():
    lines = []
    for name, head, rest in TRANSMITTERS:
        lines.append(name)
        lines.append(head)
        lines.extend(rest)
    return lines


# --------------------------------------------------------------------------
# Sample data file (RK8-M)
# --------------------------------------------------------------------------
SAMPLE_TYPE = "RK8-M"
# code, button, function, relay mask, time, user id, user 1..4, prefix, transmitter type
SAMPLE = [
    ("1A2B3", "8", "01", "01", "0000", 1, "Jiří Novák", "Gate", "Flat 1", "", "C4", "Keyfob 4 buttons"),
    ("1A2B3", "4", "03", "02", "0032", 1, "Jiří Novák", "Garage door", "Flat 1", "", "C4", "Keyfob 4 buttons"),
    ("1A2B3", "2", "02", "04", "0000", 1, "Jiří Novák", "Garden light", "Flat 1", "", "C4", "Keyfob 4 buttons"),
    ("1A2B3", "1", "02", "08", "0000", 1, "Jiří Novák", "Alarm", "Flat 1", "", "C4", "Keyfob 4 buttons"),
    ("2C4D5", "8", "03", "01", "000A", 2, "Anna Smith", "Gate", "Flat 2", "", "C2", "Keyfob 2 buttons"),
    ("2C4D5", "4", "03", "02", "0032", 2, "Anna Smith", "Garage door", "Flat 2", "", "C2", "Keyfob 2 buttons"),
    ("30F17", "8", "03", "03", "0019", 3, "Petr Dvořák", "Gate and door", "Flat 3", "spare key", "C1", "Keyfob 1 button"),
    ("4B6E0", "8", "01", "01", "0000", 4, "Mary Brown", "Gate", "Flat 4", "", "C3", "Keyfob 3 buttons"),
    ("4B6E0", "4", "01", "02", "0000", 4, "Mary Brown", "Garage door", "Flat 4", "", "C3", "Keyfob 3 buttons"),
    ("4B6E0", "2", "03", "10", "0258", 4, "Mary Brown", "Staircase light", "Flat 4", "", "C3", "Keyfob 3 buttons"),
    ("5D7A9", "8", "02", "20", "0000", 5, "Reception", "Hall light", "Ground floor", "", "D2", "Wall transmitter 2 buttons"),
    ("5D7A9", "4", "02", "40", "0000", 5, "Reception", "Corridor light", "Ground floor", "", "D2", "Wall transmitter 2 buttons"),
    ("6E8B1", "C", "03", "80", "1770", 6, "Service", "Pump", "Boiler room", "both buttons", "C4", "Keyfob 4 buttons"),
    ("0F1E2", "F", "04", "10", "0000", 7, "Door contact", "Follows input A", "Entrance", "", "A1", "Input module 2 inputs"),
    ("0F3C4", "F", "05", "20", "0000", 8, "Window contact", "Inverse of input A", "Office", "", "A2", "Input module 1 input"),
    ("3E8A1", "1", "01", "00", "0000", 9, "Outdoor sensor", "Temperature only", "North wall", "", "B0", "Temperature sensor"),
    ("7A0C2", "8", "03", "C0", "0064", 10, "Tomáš Černý", "Barrier", "Parking", "", "C2", "Keyfob 2 buttons"),
    ("7A0C2", "4", "01", "80", "0000", 10, "Tomáš Černý", "Barrier exit", "Parking", "", "C2", "Keyfob 2 buttons"),
    ("8F9D3", "8", "03", "FF", "0005", 0, "", "", "", "", "x0", "-"),
    ("9B1E4", "A", "02", "05", "0000", 11, "Eva Malá", "Gate + light", "Flat 5", "", "C4", "Keyfob 4 buttons"),
]


def build_raw(rx, fields):
    """Rebuilds a raw record from its fields with the encode map."""
    em = encode_map(rx)
    out = []
    for g in range(0, len(em), 3):
        letter, pos = em[g], int(em[g + 1:g + 3])
        out.append(fields[letter][pos - 1])
    return "".join(out)


def decode_raw(rx, raw):
    """Splits a raw record with the decode map as the record decoder does."""
    dm = decode_map(rx)
    chars = {f: ["0"] * 100 for f in FIELDS}
    high = {f: 0 for f in FIELDS}
    for g in range(len(raw)):
        letter, pos = dm[3 * g], int(dm[3 * g + 1:3 * g + 3])
        if letter in FIELDS:
            chars[letter][pos - 1] = raw[g]
            high[letter] = max(high[letter], pos)
    return {f: "".join(chars[f][:high[f]]) for f in FIELDS}


def sample_lines():
    rx = next(r for r in RECEIVERS if r["id"] == SAMPLE_TYPE)
    n = record_count(rx)
    length = record_length(rx)
    empty = "0" * length
    image = []
    comments = []
    for i, (code, button, func, mask, time, uid, u1, u2, u3, u4, prefix, txtype) in enumerate(SAMPLE, 1):
        fields = {"S": code, "B": button, "O": func, "K": mask, "T": time, "E": ""}
        image.append(build_raw(rx, fields))
        comments.append("%-4d%d#%s#%s#%s#%s#" % (i, uid, u1, u2, u3, u4))
        comments.append("%s %s" % (prefix, txtype))
    for i in range(len(SAMPLE) + 1, n + 1):
        image.append(empty)
        comments.append("%-4d0#####" % i)
        comments.append("x0 -")
    return [SAMPLE_TYPE, str(n), "".join(image)] + comments


# --------------------------------------------------------------------------
# Language files
# --------------------------------------------------------------------------
# entry: (English, Czech). Entries that the program never reads stay empty.
TEXTS = {
    0: ("File", "Soubor"),
    1: ("Edit", "Úpravy"),
    2: ("Communication", "Komunikace"),
    3: ("Settings", "Nastavení"),
    4: ("Help", "Nápověda"),
    5: ("New", "Nový"),
    6: ("Open ...", "Otevřít ..."),
    7: ("Save all", "Uložit vše"),
    8: ("Save as ...", "Uložit jako ..."),
    9: ("Import comments ...", "Importovat komentáře ..."),
    10: ("Print ...", "Tisk ..."),
    11: ("Close", "Zavřít"),
    12: ("Add", "Přidat"),
    13: ("Edit", "Upravit"),
    14: ("Delete", "Smazat"),
    15: ("Open backup ...", "Otevřít zálohu ..."),
    16: ("Cu&t", "Vyj&mout"),
    17: ("&Copy", "&Kopírovat"),
    18: ("&Paste", "V&ložit"),
    19: ("Connection settings", "Nastavení spojení"),
    20: ("Application ...", "Aplikace ..."),
    21: ("Password change", "Změna hesla"),
    22: ("Upload", "Nahrát do přijímače"),
    23: ("Download", "Načíst z přijímače"),
    24: ("Online", "Online"),
    25: ("Stop online", "Ukončit online"),
    26: ("About", "O programu"),
    27: ("Position", "Pozice"),
    28: ("Serial number", "Sériové číslo"),
    29: ("Button", "Tlačítko"),
    30: ("Exit", "Konec"),
    31: ("Function ", "Funkce "),
    32: ("Time ", "Čas "),
    33: ("Login", "Přihlásit"),
    34: ("Logout", "Odhlásit"),
    35: ("Last Tx", "Poslední vysílač"),
    36: ("Memmory", "Paměť"),
    38: ("Add", "Přidat"),
    39: ("Save", "Uložit"),
    41: ("Port", "Port"),
    42: ("Speed", "Rychlost"),
    44: ("Communicating with the receiver ...", "Probíhá komunikace s přijímačem ..."),
    48: ("Please wait, the tables are being refreshed ...", "Čekejte prosím, obnovují se tabulky ..."),
    50: ("Edit record", "Úprava záznamu"),
    51: ("User informations", "Informace o uživateli"),
    52: ("Memmory Position", "Pozice v paměti"),
    53: ("Tx Serial Number", "Sériové číslo vysílače"),
    54: ("Tx Type", "Typ vysílače"),
    55: ("Buttons", "Tlačítka"),
    56: ("Relay", "Relé"),
    58: ("Function", "Funkce"),
    59: ("Time", "Čas"),
    60: ("Receiver login", "Přihlášení k přijímači"),
    61: ("Rx type :", "Typ přijímače :"),
    62: ("Password :", "Heslo :"),
    63: ("First", "První"),
    64: ("Open", "Otevřít"),
    65: ("Change password", "Změna hesla"),
    66: ("Old password :", "Staré heslo :"),
    67: ("New password :", "Nové heslo :"),
    68: ("No password", "Bez hesla"),
    70: ("Open monitoring ...", "Otevřít monitorování ..."),
    71: ("Save monitoring as ...", "Uložit monitorování jako ..."),
    72: ("Export ...", "Export ..."),
    73: ("Add event", "Přidat událost"),
    74: ("Select record and click OK.", "Vyberte záznam a klikněte na OK."),
    75: ("Uploading data to the receiver ...", "Nahrávání dat do přijímače ..."),
    76: ("Downloading data from the receiver ...", "Načítání dat z přijímače ..."),
    77: ("The open file is for another receiver type. Close it?",
         "Otevřený soubor je pro jiný typ přijímače. Zavřít jej?"),
    78: ("Record is not valid", "Záznam není platný"),
    79: ("Relay function is not valid", "Funkce relé není platná"),
    80: ("File can not be opened", "Soubor nelze otevřít"),
    81: ("Data file header is not valid", "Hlavička datového souboru není platná"),
    82: ("Wrong file format", "Chybný formát souboru"),
    84: ("Save changes?", "Uložit změny?"),
    85: ("Data file check failed - unknown receiver type",
         "Kontrola datového souboru selhala - neznámý typ přijímače"),
    86: ("The data file is for another receiver type", "Datový soubor je pro jiný typ přijímače"),
    87: ("The data file has more records than the receiver memory",
         "Datový soubor má více záznamů, než pojme paměť přijímače"),
    88: ("File saved", "Soubor uložen"),
    90: ("Receiver type not found or its memory layout is not usable",
         "Typ přijímače nebyl nalezen nebo jeho uspořádání paměti nelze použít"),
    92: ("Password check failed - the receiver does not match",
         "Kontrola hesla selhala - přijímač nesouhlasí"),
    94: ("No free memory position", "Žádná volná pozice v paměti"),
    95: ("Upload the data to the receiver now?", "Nahrát data do přijímače nyní?"),
    96: ("Import comments from another data file?", "Importovat komentáře z jiného datového souboru?"),
    97: ("Save changes before opening another file?", "Uložit změny před otevřením jiného souboru?"),
    98: ("Cancel the transfer?", "Přerušit přenos?"),
    99: ("No receiver type selected", "Není vybrán typ přijímače"),
    100: ("Password is longer than 16 characters", "Heslo je delší než 16 znaků"),
    101: ("IP address is not valid", "IP adresa není platná"),
    102: ("IP port is not valid", "IP port není platný"),
    103: ("Basic", "Základní"),
    104: ("Start-up", "Spuštění"),
    105: ("On-line mode", "Režim on-line"),
    106: ("Connections", "Spojení"),
    107: ("Name", "Název"),
    108: ("Connection", "Spojení"),
    109: ("Connection", "Spojení"),
    110: ("Communication error", "Chyba komunikace"),
    112: ("at password check", "při kontrole hesla"),
    114: ("during upload", "při nahrávání do přijímače"),
    118: ("during download", "při načítání z přijímače"),
    120: ("Communication port can not be opened", "Komunikační port nelze otevřít"),
    121: ("Communication port is not open", "Komunikační port není otevřen"),
    122: ("Address out of range", "Adresa je mimo rozsah"),
    123: ("Memory block type can not be read", "Tento typ paměťového bloku nelze číst"),
    125: ("Receiver does not answer", "Přijímač neodpovídá"),
    126: ("Receiver does not answer, waiting for the next try ...",
          "Přijímač neodpovídá, čeká se na další pokus ..."),
    127: ("Event is already in the list", "Událost už je v seznamu"),
    128: ("Name is empty", "Jméno není vyplněno"),
    129: ("No rights chosen", "Nejsou zvolena práva"),
    133: ("Password is longer than 16 characters", "Heslo je delší než 16 znaků"),
    134: ("Wrong password", "Chybné heslo"),
    135: ("Serial port not chosen", "Není zvolen sériový port"),
    136: ("Serial speed not chosen", "Není zvolena rychlost"),
    138: ("Serial number is not valid", "Sériové číslo není platné"),
    139: ("Time value is not valid", "Hodnota času není platná"),
    140: ("Find ...", "Hledat ..."),
    141: ("Find next", "Hledat další"),
    142: ("Find", "Hledat"),
    143: ("Find :", "Hledat :"),
    144: ("Column", "Sloupec"),
    145: ("All columns", "Všechny sloupce"),
    146: ("Text not found", "Text nebyl nalezen"),
    147: ("Connect over", "Připojit přes"),
    148: ("Address", "Adresa"),
    149: ("Port", "Port"),
    150: ("Function", "Funkce"),
    151: ("Chanels", "Kanály"),
    152: ("Time", "Čas"),
    153: ("User ID", "Číslo uživatele"),
    154: ("User 1", "Uživatel 1"),
    155: ("User 2", "Uživatel 2"),
    156: ("User 3", "Uživatel 3"),
    157: ("User 4", "Uživatel 4"),
    158: ("Memory view", "Paměť přijímače"),
    159: ("File view", "Datový soubor"),
    160: ("Input", "Vstup"),
    161: ("Welcome", "Vítejte"),
    162: ("Select first operation", "Vyberte první operaci"),
    163: ("New file", "Nový soubor"),
    164: ("Open file", "Otevřít soubor"),
    165: ("Open file :", "Otevřít soubor :"),
    166: ("Don't show next time", "Příště nezobrazovat"),
    167: ("Select Rx type", "Vyberte typ přijímače"),
    168: ("Time", "Čas"),
    169: ("Battery", "Baterie"),
    170: ("Application settings", "Nastavení aplikace"),
    171: ("Language", "Jazyk"),
    172: ("Backup on every download", "Zálohovat při každém načtení"),
    173: ("Show welcome screen", "Zobrazit úvodní okno"),
    174: ("Find last received Tx in tables", "Vyhledat poslední přijatý vysílač v tabulkách"),
    175: ("File view - sorting", "Datový soubor - řazení"),
    176: ("Column", "Sloupec"),
    177: ("Up", "Vzestupně"),
    178: ("Down", "Sestupně"),
    179: ("User fields labels", "Popisy uživatelských polí"),
    180: ("Visible", "Zobrazit"),
    182: ("Monitor Messages Font", "Písmo zpráv monitorování"),
    183: ("Sample text 123", "Příliš žluťoučký kůň 123"),
    184: ("User login", "Přihlašování uživatelů"),
    185: ("Accounts", "Účty"),
    186: ("Rights", "Práva"),
    187: ("Administrator", "Správce"),
    188: ("User", "Uživatel"),
    189: ("Tavrel login", "Přihlášení - Tavrel"),
    190: ("About", "O programu"),
    191: ("Communication Software", "Komunikační software"),
    192: ("Version: ", "Verze: "),
    193: ("Supported receivers:", "Podporované přijímače:"),
    194: ("Close", "Zavřít"),
    196: ("Play sound through ", "Přehrávat zvuk přes "),
    197: ("Sounds off", "Zvuky vypnuty"),
    198: ("Sound card", "Zvuková karta"),
    199: ("PC speaker", "Reproduktor PC"),
    200: ("Battery view", "Baterie"),
    201: ("Clear Selected", "Smazat vybrané"),
    202: ("Clear Changed", "Smazat vyměněné"),
    203: ("Clear All", "Smazat vše"),
    204: ("Low battery", "Slabá baterie"),
    205: ("Replaced", "Vyměněna"),
    206: ("Battery monitoring", "Sledování baterií"),
    207: ("Off", "Vypnuto"),
    208: ("Receiver memory", "Paměť přijímače"),
    209: ("Application memory", "Paměť aplikace"),
    210: ("Receiver and application", "Přijímač a aplikace"),
    211: ("All transmitters", "Všechny vysílače"),
    212: ("Clear", "Smazat"),
    215: ("History view", "Historie"),
    216: ("Time", "Čas"),
    217: ("OK", "V pořádku"),
    218: ("History range", "Rozsah historie"),
    219: ("Beep on every receive", "Pípnout při každém příjmu"),
    220: ("History", "Historie"),
    221: ("Records", "Záznamů"),
    223: ("Length", "Délka"),
    224: ("Clear", "Vymazat"),
    225: ("(max. size: 180x100)", "(max. velikost: 180x100)"),
    226: ("Window", "Okno"),
    227: ("Play", "Přehrát"),
    228: ("Yes", "Ano"),
    230: ("Monitor", "Monitorování"),
    231: ("Monitoring", "Monitorování"),
    232: ("Message", "Zpráva"),
    233: ("Message text", "Text zprávy"),
    234: ("Background color", "Barva pozadí"),
    235: ("Blink", "Blikání"),
    236: ("Sound", "Zvuk"),
    237: ("Sound file", "Zvukový soubor"),
    238: ("Open", "Otevřít"),
    239: ("Time", "Čas"),
    240: ("Active", "Aktivace"),
    241: ("Deactive", "Deaktivace"),
    242: ("Add", "Přidat"),
    243: ("Edit", "Upravit"),
    244: ("Remove", "Odebrat"),
    245: ("serial number ...", "sériové číslo ..."),
    246: ("from Memory view ...", "z paměti přijímače ..."),
    247: ("from File view ...", "z datového souboru ..."),
    248: ("from History ...", "z historie ..."),
    250: ("Monitoring message", "Zpráva monitorování"),
    251: ("Monitoring event", "Událost monitorování"),
    252: ("Exit", "Konec"),
    253: ("Select All", "Vybrat vše"),
    254: ("Deactive", "Deaktivovat"),
    255: ("Picture", "Obrázek"),
    257: ("Size", "Velikost"),
    258: ("Application activation", "Aktivace aplikace"),
    259: ("Show window", "Zobrazit okno"),
    260: ("Short beep", "Krátké pípnutí"),
    261: ("Long beep", "Dlouhé pípnutí"),
    262: ("Triple beep", "Trojité pípnutí"),
    263: ("Alarm", "Poplach"),
    264: ("Own sound file", "Vlastní zvukový soubor"),
    265: ("Permanent", "Trvalý zvuk"),
    270: ("Download data form Rx", "Načíst data z přijímače"),
    271: ("Enable on-line mode", "Zapnout režim on-line"),
    272: ("Enable monitor mode", "Zapnout monitorování"),
    273: ("Open data file (*.tvd)", "Otevřít datový soubor (*.tvd)"),
    274: ("OpenMonitor file (*.mon)", "Otevřít soubor monitorování (*.mon)"),
    275: ("Find ...", "Najít ..."),
    294: ("User name or password is wrong", "Chybné jméno nebo heslo"),
    299: ("Direct Control", "Přímé ovládání"),
    300: ("Relay Current State", "Aktuální stav relé"),
    301: ("New State", "Nový stav"),
    302: ("Relay", "Relé"),
    303: ("ON", "ZAP"),
    304: ("OFF", "VYP"),
    305: ("Send", "Odeslat"),
    306: ("Refresh state", "Obnovit stav"),
    307: ("On", "Zapni"),
    308: ("Off", "Vypni"),
    309: ("Pulse", "Puls"),
}
ENTRY_COUNT = 310


def lng_lines(column):
    lines = [str(ENTRY_COUNT)]
    for k in range(ENTRY_COUNT):
        text = TEXTS[k][column] if k in TEXTS else ""
        lines.append("%03d %s" % (k, text))
    return lines


# --------------------------------------------------------------------------
# Sounds
# --------------------------------------------------------------------------
RATE = 8000


def tone(freq, ms, volume=0.5):
    n = RATE * ms // 1000
    ramp = max(1, RATE * 4 // 1000)  # 4 ms fade against clicks
    out = []
    for i in range(n):
        gain = min(1.0, i / ramp, (n - 1 - i) / ramp)
        out.append(int(32767 * volume * gain * math.sin(2 * math.pi * freq * i / RATE)))
    return out


def pause(ms):
    return [0] * (RATE * ms // 1000)


SOUNDS = {
    "SBeep.wav": tone(1000, 100),
    "LBeep.wav": tone(1000, 600),
    "TriBeep.wav": (tone(1000, 150) + pause(100)) * 2 + tone(1000, 150),
    "Alarm.wav": (tone(500, 60) + tone(600, 60) + tone(700, 60)) * 5,
    # One cycle; the player repeats it until the message is deactivated.
    "Permanent.wav": tone(500, 80) + tone(600, 80) + tone(700, 80) + pause(160),
}


def write_wav(path, samples):
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(struct.pack("<%dh" % len(samples), *samples))


# --------------------------------------------------------------------------
# Writing
# --------------------------------------------------------------------------
def text_bytes(lines):
    return b"".join(line.encode(ENCODING) + b"\r\n" for line in lines)


def rx_lines():
    lines = []
    for rx in RECEIVERS:
        lines += [rx["id"], rx["name"], str(rx["relays"]), "0" * record_length(rx),
                  decode_map(rx), encode_map(rx), str(rx["erase"]), "#E"]
    return lines


def text_files():
    return {
        "Rx.def": rx_lines(),
        "Tx.def": tx_lines(),
        "RxFncUS.def": [l for rx in RECEIVERS for l in rxfnc_block(rx, "US")],
        "RxFncCZ.def": [l for rx in RECEIVERS for l in rxfnc_block(rx, "CZ")],
        "US.lng": lng_lines(0),
        "CZ.lng": lng_lines(1),
        "Sample.tvd": sample_lines(),
    }


def write_all():
    for name, lines in text_files().items():
        with open(os.path.join(HERE, name), "wb") as f:
            f.write(text_bytes(lines))
    os.makedirs(os.path.join(HERE, "Sounds"), exist_ok=True)
    for name, samples in SOUNDS.items():
        write_wav(os.path.join(HERE, "Sounds", name), samples)


# --------------------------------------------------------------------------
# Checking the files on disk against the grammars
# --------------------------------------------------------------------------
class Failed(Exception):
    pass


def need(cond, what):
    if not cond:
        raise Failed(what)


def read_lines(name):
    data = open(os.path.join(HERE, name), "rb").read()
    need(not data.startswith(b"\xef\xbb\xbf"), name + ": byte order mark")
    need(data.endswith(b"\r\n"), name + ": last line without CR LF")
    need(not data.endswith(b"\r\n\r\n"), name + ": trailing empty line")
    need(data.count(b"\n") == data.count(b"\r\n") and data.count(b"\r") == data.count(b"\r\n"),
         name + ": bare CR or LF")
    text = data.decode(ENCODING)  # raises on bytes the code page leaves undefined
    return text[:-2].split("\r\n")


def parse_rx(lines):
    types = {}
    i = 0
    while i < len(lines):
        end = lines.index("#E", i)
        block = lines[i:end]
        need(len(block) >= 7, "Rx.def: short block at line %d" % (i + 1))
        tid, name, relays, empty, dmap, emap, erase = block[:7]
        length = len(empty)
        need(0 < len(tid) <= 8 and name and empty, "Rx.def: block %s" % tid)
        need(len(dmap) == 3 * length and len(emap) == 3 * length, "Rx.def: map length of " + tid)
        need(length % 2 == 0 and set(empty) == {"0"}, "Rx.def: empty pattern of " + tid)
        need(tid not in types, "Rx.def: duplicate " + tid)
        types[tid] = dict(relays=int(relays), L=length, dmap=dmap, emap=emap, erase=int(erase),
                          empty=empty)
        i = end + 1
    return types


def split_map(m):
    return [(m[g], int(m[g + 1:g + 3])) for g in range(0, len(m), 3)]


def decode_with(t, raw):
    chars = {f: ["0"] * 100 for f in FIELDS}
    high = {f: 0 for f in FIELDS}
    for g, (letter, pos) in enumerate(split_map(t["dmap"])):
        if letter in FIELDS:
            chars[letter][pos - 1] = raw[g]
            high[letter] = max(high[letter], pos)
    return {f: "".join(chars[f][:high[f]]) for f in FIELDS}


def encode_with(t, fields):
    out = []
    for letter, pos in split_map(t["emap"]):
        need(letter in FIELDS and 1 <= pos <= len(fields[letter]), "encode map names a missing position")
        out.append(fields[letter][pos - 1])
    return "".join(out)


def check_rx(types):
    letters = set()
    for tid, t in types.items():
        dec = split_map(t["dmap"])
        letters |= {l for l, _ in dec}
        fields = decode_with(t, t["empty"])
        need(encode_with(t, fields) == t["empty"], tid + ": empty pattern does not round-trip")
        need(len(fields["S"]) == 5 and len(fields["B"]) == 1, tid + ": code or button length")
        # Every character a field owns must come back in its place; reserved ones stay "0".
        for g, (letter, _) in enumerate(dec):
            for digit in "5A":
                raw = list(t["empty"])
                raw[g] = digit
                raw = "".join(raw)
                back = encode_with(t, decode_with(t, raw))
                need((back == raw) == (letter in FIELDS), "%s: character %d round trip" % (tid, g + 1))
        need(t["erase"] in (256, 512, 2048), tid + ": erase block")
    need(FIELDS and set(FIELDS) <= letters and letters - set(FIELDS), "Rx.def: letters used " + str(letters))
    need(any(t["erase"] == 2048 for t in types.values()), "Rx.def: no packed-list type")
    need({1, 2, 4, 8} <= {t["relays"] for t in types.values()}, "Rx.def: relay counts")
    for tid in ("VR1BOX-K", "BOXIMP-K"):
        need(len(decode_with(types[tid], types[tid]["empty"])["E"]) == 16, tid + ": text field")
    need(len(decode_with(types["VR8BOX-K"], types["VR8BOX-K"]["empty"])["E"]) == 17, "VR8BOX-K: text field")
    longest = max(types, key=lambda k: types[k]["L"])
    need(longest == "VR8BOX-K", "longest type is " + longest)


def parse_rule(line):
    need(line.endswith("#") and "@" in line, "rule line " + line)
    sel, values = line[:-1].split("@", 1)
    source, target = "", ""
    for part in sel.split(","):
        s, t = part.split("=")
        source, target = source + s, target + t
    pairs = [v.split("=") for v in values.split(",")]
    need(all(len(p) == 2 for p in pairs), "rule pairs " + line)
    return source, target, pairs


def selector_value(sel, fields):
    return "".join(fields[sel[g]][int(sel[g + 1:g + 3]) - 1] for g in range(0, len(sel), 3)
                   if sel[g] in FIELDS)


def check_accepts(rules, fields):
    if not rules:
        return True
    for source, target, pairs in rules:
        a, b = selector_value(source, fields), selector_value(target, fields)
        if any(a == s and b == t for s, t in pairs):
            return True
    source, _, pairs = rules[-1]
    a = selector_value(source, fields)
    return not any(a == s for s, _ in pairs)


def apply_set(rules, fields):
    fields = {k: list(v) for k, v in fields.items()}
    for source, target, pairs in rules:
        a = selector_value(source, {k: "".join(v) for k, v in fields.items()})
        hit = False
        for s, t in pairs:
            if a == s:
                hit = True
                for g in range(0, len(target), 3):
                    letter, pos = target[g], int(target[g + 1:g + 3])
                    fields[letter][pos - 1] = t[pos - 1]
        if hit:
            break
    return {k: "".join(v) for k, v in fields.items()}


def parse_rxfnc(name, lines, types):
    blocks = {}
    i = 0
    while i < len(lines):
        tid = lines[i]
        need(tid in types, "%s: unknown type %s" % (name, tid))
        count = int(lines[i + 1])
        need(lines[i + 2].startswith("SingleRelay=") and len(lines[i + 2]) == 13, name + ": SingleRelay")
        single = int(lines[i + 2][12])
        f = lines[i + 3]
        need(f.startswith("Functions=") and f.endswith("#"), name + ": Functions")
        funcs = f[10:-1].split(",")
        need(lines[i + 4].startswith("Time=") and 6 <= len(lines[i + 4]) <= 7, name + ": Time")
        timed = int(lines[i + 4][5:7])
        d = lines[i + 5]
        need(d.startswith("Decoder=") and d.endswith("#"), name + ": Decoder")
        decoder = [p.split("=", 1) for p in d[8:-1].split(",")]
        need(lines[i + 6].startswith("Check=") and len(lines[i + 6]) == 7, name + ": Check")
        n = int(lines[i + 6][6])
        checks = [parse_rule(l) for l in lines[i + 7:i + 7 + n]]
        j = i + 7 + n
        need(lines[j].startswith("Set=") and len(lines[j]) == 5, name + ": Set")
        m = int(lines[j][4])
        sets = [parse_rule(l) for l in lines[j + 1:j + 1 + m]]
        j += 1 + m
        need(lines[j].startswith("#E"), name + ": block end of " + tid)
        blocks[tid] = dict(count=count, single=single, funcs=funcs, timed=timed,
                           decoder=decoder, checks=checks, sets=sets)
        i = j + 1
    need(set(blocks) == set(types), name + ": types differ from Rx.def")
    return blocks


def check_rxfnc(blocks, types, rxs):
    for tid, b in blocks.items():
        t = types[tid]
        rx = next(r for r in rxs if r["id"] == tid)
        need(b["count"] == record_count(rx), tid + ": record count")
        empty = decode_with(t, t["empty"])
        per_relay = b["single"] > 0
        need(per_relay == (len(empty["K"]) == 0), tid + ": layout and relay mask disagree")
        need(len(empty["T"]) == (4 * t["relays"] if per_relay else 4), tid + ": time length")
        if per_relay:
            need(b["single"] == t["relays"], tid + ": SingleRelay")
        names = [n for _, n in b["decoder"]]
        need(all(fn in names for fn in b["funcs"]) and "Direct" in names and "Inverse" in names,
             tid + ": function names missing from the Decoder")
        timed_code = dict((n, k) for k, n in b["decoder"])[b["funcs"][b["timed"]]]
        for rule in b["checks"] + b["sets"]:
            for sel in rule[:2]:
                for g in range(0, len(sel), 3):
                    need(int(sel[g + 1:g + 3]) <= len(empty[sel[g]]), tid + ": selector beyond field")
        zero = "0" * len(empty["T"])
        some = ("0" * (len(zero) - 4)) + "0032"
        for code, fname in b["decoder"]:
            for time in (zero, some):
                fields = dict(empty, O=code, T=time, S="1A2B3", B="8")
                ok = check_accepts(b["checks"], fields)
                need(ok == (not (code == timed_code and time == zero)),
                     "%s: check of %s with time %s" % (tid, fname, time))
                after = apply_set(b["sets"], fields)
                want = time if code == timed_code else zero
                need(after["T"] == want, "%s: set rules for %s" % (tid, fname))


def parse_tx(lines):
    types = []
    i = 0
    while i < len(lines):
        name, head = lines[i], lines[i + 1]
        need(len(head) >= 4, "Tx.def: line 2 of " + name)
        count = int(head[1])
        prefix = head[2:4]
        i += 2
        if head[0] == "B":
            buttons = lines[i:i + 4]
            need(len(buttons) == 4, "Tx.def: buttons of " + name)
            for bl in buttons:
                int(bl[1:3]), int(bl[3:5]), int(bl[5:])
            visible = [int(bl[5:]) for bl in buttons if bl[0] == "V"]
            need(len(visible) == count and count > 0, "Tx.def: button count of " + name)
            need(prefix[0] not in "AB", "Tx.def: prefix of " + name)
            i += 4
        else:
            inputs = lines[i:i + count]
            need(len(inputs) == count, "Tx.def: inputs of " + name)
            values = [int(l[0:2]) for l in inputs]
            need(all(0 < v < 16 for v in values), "Tx.def: input values of " + name)
            if prefix[0] == "A":
                need(15 in values, "Tx.def: input module without state 15: " + name)
            i += count
        types.append((name, prefix))
    return types


def check_sample(types, tx):
    lines = read_lines("Sample.tvd")
    tid, n = lines[0], int(lines[1])
    t = types[tid]
    need(n == record_count(next(r for r in RECEIVERS if r["id"] == tid)), "Sample.tvd: record count")
    image = lines[2]
    need(len(image) == n * t["L"] and image == image.upper(), "Sample.tvd: image")
    need(len(lines) == 3 + 2 * n, "Sample.tvd: line count")
    known = dict(tx)
    used_done = False
    for i in range(1, n + 1):
        raw = image[(i - 1) * t["L"]:i * t["L"]]
        need(encode_with(t, decode_with(t, raw)) == raw, "Sample.tvd: record %d round trip" % i)
        comment, typeline = lines[1 + 2 * i], lines[2 + 2 * i]
        need(int(comment[:4].replace(" ", "")) == i and (len(comment[:4]) == 4), "Sample.tvd: position %d" % i)
        need(comment.count("#") == 5 and comment.endswith("#"), "Sample.tvd: comment %d" % i)
        prefix, txtype = typeline[:2], typeline[3:]
        if raw == t["empty"]:
            used_done = True
            need(comment == "%-4d0#####" % i and typeline == "x0 -", "Sample.tvd: empty record %d" % i)
        else:
            need(not used_done, "Sample.tvd: used record after an empty one")
            need(txtype == "-" and prefix == "x0" or known.get(txtype) == prefix,
                 "Sample.tvd: type and prefix of record %d" % i)


def check_lng(name, lines):
    need(lines[0][:3] == "310", name + ": count line")
    entries = lines[1:]
    need(len(entries) == ENTRY_COUNT, name + ": entry count")
    for k, line in enumerate(entries):
        need(line[:3] == "%03d" % k and line[3] == " ", "%s: entry %d" % (name, k))
    for k in TEXTS:
        need(entries[k][4:].strip() != "", "%s: entry %d empty" % (name, k))


def check_sounds():
    for name in SOUNDS:
        with wave.open(os.path.join(HERE, "Sounds", name), "rb") as w:
            need(w.getnchannels() == 1 and w.getsampwidth() == 2, name)
            need(w.getnframes() / w.getframerate() < 1.0, name + " too long")


def check_all():
    types = parse_rx(read_lines("Rx.def"))
    check_rx(types)
    for name in ("RxFncUS.def", "RxFncCZ.def"):
        check_rxfnc(parse_rxfnc(name, read_lines(name), types), types, RECEIVERS)
    tx = parse_tx(read_lines("Tx.def"))
    check_sample(types, tx)
    for name in ("US.lng", "CZ.lng"):
        check_lng(name, read_lines(name))
    check_sounds()
    return types


def main():
    if "--check" not in sys.argv:
        write_all()
    try:
        types = check_all()
    except Failed as e:
        print("check failed:", e)
        return 1
    for rx in RECEIVERS:
        t = types[rx["id"]]
        print("%-9s relays %d  L %2d  %-9s erase %4d  records %3d" % (
            rx["id"], rx["relays"], t["L"], "per-relay" if rx["per_relay"] else "mask",
            t["erase"], record_count(rx)))
    print("all data files check out")
    return 0


if __name__ == "__main__":
    sys.exit(main())
