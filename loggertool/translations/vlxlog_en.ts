<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="cs_CZ">
<context>
    <name>LoggerMemoryBox</name>
    <message>
        <source>Paměť</source>
        <translation>Memory</translation>
    </message>
    <message>
        <source>Hledej</source>
        <translation>Browse</translation>
    </message>
    <message>
        <source>Download</source>
        <translation>Download</translation>
    </message>
    <message>
        <source>Čisti paměť</source>
        <translation>Clear memory</translation>
    </message>
    <message>
        <source>Export xls</source>
        <translation>Export xls</translation>
    </message>
    <message>
        <source>Tavrel soubor</source>
        <translation>Tavrel file</translation>
    </message>
</context>
<context>
    <name>LoggerSearchBox</name>
    <message>
        <source>Připojit</source>
        <translation>Connect</translation>
    </message>
    <message>
        <source>Hledat</source>
        <translation>Search</translation>
    </message>
    <message>
        <source>MAC</source>
        <translation>MAC</translation>
    </message>
    <message>
        <source>IP</source>
        <translation>IP</translation>
    </message>
    <message>
        <source>Mask</source>
        <translation>Mask</translation>
    </message>
    <message>
        <source>Gateway</source>
        <translation>Gateway</translation>
    </message>
</context>
<context>
    <name>LoggerSettingsBox</name>
    <message>
        <source>Nastavení</source>
        <translation>Settings</translation>
    </message>
    <message>
        <source>Ukládat jen Tx nahrané v přijímači</source>
        <translation>Store only Tx learned in the receiver</translation>
    </message>
    <message>
        <source>Nastav param.</source>
        <translation>Set param.</translation>
    </message>
    <message>
        <source>Nastav čas z PC</source>
        <translation>Set time from PC</translation>
    </message>
    <message>
        <source>Nastav MAC</source>
        <translation>Set MAC</translation>
    </message>
    <message>
        <source>Upload fw</source>
        <translation>Upload fw</translation>
    </message>
    <message>
        <source>IP adresa:</source>
        <translation>IP address:</translation>
    </message>
    <message>
        <source>Maska:</source>
        <translation>Mask:</translation>
    </message>
    <message>
        <source>Brána:</source>
        <translation>Gateway:</translation>
    </message>
    <message>
        <source>NTP server (IP):</source>
        <translation>NTP server (IP):</translation>
    </message>
    <message>
        <source>MAC adresa:</source>
        <translation>MAC address:</translation>
    </message>
</context>
<context>
    <name>LoggerTexts</name>
    <message>
        <source>VLX Logger</source>
        <translation>VLX Logger</translation>
    </message>
    <message>
        <source>Neplatná IP adresa !</source>
        <translation>Invalid IP address !</translation>
    </message>
    <message>
        <source>Spojení se nepodařilo navázat !</source>
        <translation>Could not establish the connection !</translation>
    </message>
    <message>
        <source>Spojení se nezdařilo.</source>
        <translation>Connection failed.</translation>
    </message>
    <message>
        <source>Adresa %1, port %2: %3</source>
        <translation>Address %1, port %2: %3</translation>
    </message>
    <message>
        <source>Na této adrese a portu nic nenaslouchá.</source>
        <translation>Nothing listens at this address and port.</translation>
    </message>
    <message>
        <source>K této adrese nevede z tohoto počítače žádná cesta.</source>
        <translation>There is no route to this address from this computer.</translation>
    </message>
    <message>
        <source>Zařízení včas neodpovědělo: je vypnuté, nebo spojení blokuje firewall.</source>
        <translation>The device did not answer in time: it is off, or a firewall blocks the connection.</translation>
    </message>
    <message>
        <source>Tento počítač spojení nepovoluje (chybí oprávnění).</source>
        <translation>This computer does not permit the connection (permission denied).</translation>
    </message>
    <message>
        <source>Adresu zadejte v poli „IP adresa:“ nebo zvolte zařízení v seznamu.</source>
        <translation>Enter the address in the “IP address:” field or choose a device in the list.</translation>
    </message>
    <message>
        <source>Zařízení neodpovídá.</source>
        <translation>The device does not answer.</translation>
    </message>
    <message>
        <source>TCP stack error !</source>
        <translation>TCP stack error !</translation>
    </message>
    <message>
        <source>Stack error !</source>
        <translation>Stack error !</translation>
    </message>
    <message>
        <source>UART busy</source>
        <translation>UART busy</translation>
    </message>
    <message>
        <source>Připojování</source>
        <translation>Connecting</translation>
    </message>
    <message>
        <source>Připojeno</source>
        <translation>Connected</translation>
    </message>
    <message>
        <source>Zařízení zápis nepotvrdilo: zpětně přečtená data se liší.</source>
        <translation>The device did not confirm the write: the data read back differ.</translation>
    </message>
    <message>
        <source>Data se nepodařilo odeslat do zařízení celá.</source>
        <translation>Not all the data could be sent to the device.</translation>
    </message>
    <message>
        <source>Paměť je prázdná!</source>
        <translation>The memory is empty!</translation>
    </message>
    <message>
        <source>Opravdu vymazat paměť záznamů v zařízení?</source>
        <translation>Really erase the event memory of the device?</translation>
    </message>
    <message>
        <source>Stahování nebylo dokončeno: načteno %1 z %2 záznamů.</source>
        <translation>The download did not finish: %1 of %2 records read.</translation>
    </message>
    <message>
        <source>Soubor nelze otevřít! - Rx.def</source>
        <translation>Cannot open the file! - Rx.def</translation>
    </message>
    <message>
        <source>Neplatný formát souboru! - Rx.def</source>
        <translation>Invalid file format! - Rx.def</translation>
    </message>
    <message>
        <source>Neznámý typ přijímače!</source>
        <translation>Unknown receiver type!</translation>
    </message>
    <message>
        <source>Neplatný formát souboru!</source>
        <translation>Invalid file format!</translation>
    </message>
    <message>
        <source>Neplatný formát souboru - délka!</source>
        <translation>Invalid file format - length!</translation>
    </message>
    <message>
        <source>Soubor nelze otevřít!</source>
        <translation>Cannot open the file!</translation>
    </message>
    <message>
        <source>Pam. místo</source>
        <translation>Mem. position</translation>
    </message>
    <message>
        <source>Čas příjmu</source>
        <translation>Time received</translation>
    </message>
    <message>
        <source>RF kód</source>
        <translation>RF code</translation>
    </message>
    <message>
        <source>Tlačitka</source>
        <translation>Buttons</translation>
    </message>
    <message>
        <source>Plovoucí část</source>
        <translation>Floating part</translation>
    </message>
    <message>
        <source>Slabá baterie</source>
        <translation>Low battery</translation>
    </message>
    <message>
        <source>Uživ. čislo</source>
        <translation>User number</translation>
    </message>
    <message>
        <source>Komentář %1</source>
        <translation>Comment %1</translation>
    </message>
    <message>
        <source>Soubor neobsahuje správná data !</source>
        <translation>The file holds no valid data !</translation>
    </message>
    <message>
        <source>Chybný záznam na řádku %1.</source>
        <translation>Malformed record on line %1.</translation>
    </message>
    <message>
        <source>Chybný kontrolní součet na řádku %1.</source>
        <translation>Bad checksum on line %1.</translation>
    </message>
    <message>
        <source>Data se překrývají s předchozími na řádku %1.</source>
        <translation>Data overlap earlier data on line %1.</translation>
    </message>
    <message>
        <source>Nepodporovaný typ záznamu na řádku %1.</source>
        <translation>Unsupported record type on line %1.</translation>
    </message>
    <message>
        <source>Soubor nekončí záznamem konce dat.</source>
        <translation>The file does not end with an end-of-file record.</translation>
    </message>
    <message>
        <source>Řádek %1 není záznam HEX souboru.</source>
        <translation>Line %1 is not a HEX record.</translation>
    </message>
    <message>
        <source>Řádek %1 následuje za záznamem konce dat.</source>
        <translation>Line %1 follows the end-of-file record.</translation>
    </message>
    <message>
        <source>Vynecháno %1 bajtů od adresy %2h: patří do vlastní oblasti zařízení (zavaděč, konfigurace).</source>
        <translation>%1 bytes from address %2h left out: they belong to the device&apos;s own area (loader, configuration).</translation>
    </message>
    <message>
        <source>Nahrát zbytek souboru?</source>
        <translation>Upload the rest of the file?</translation>
    </message>
    <message>
        <source>wr block </source>
        <translation>wr block </translation>
    </message>
    <message>
        <source>vverify block </source>
        <translation>verify block </translation>
    </message>
    <message>
        <source>Pří verifikaci nastala chyba.</source>
        <translation>Verification failed.</translation>
    </message>
    <message>
        <source>Pří verifikaci nastala chyba. </source>
        <translation>Verification failed at block </translation>
    </message>
    <message>
        <source>Firmware upload completed.</source>
        <translation>Firmware upload completed.</translation>
    </message>
</context>
<context>
    <name>LoggerWindow</name>
    <message>
        <source>Enable RX</source>
        <translation>Enable RX</translation>
    </message>
    <message>
        <source>Disable RX</source>
        <translation>Disable RX</translation>
    </message>
    <message>
        <source>Stav</source>
        <translation>State</translation>
    </message>
    <message>
        <source>Get config</source>
        <translation>Get config</translation>
    </message>
    <message>
        <source>Odpojit</source>
        <translation>Disconnect</translation>
    </message>
    <message>
        <source>Připojit</source>
        <translation>Connect</translation>
    </message>
    <message>
        <source>Tavrel Files (*.tvd)</source>
        <translation>Tavrel Files (*.tvd)</translation>
    </message>
    <message>
        <source>Excel Files (*.xls)</source>
        <translation>Excel Files (*.xls)</translation>
    </message>
    <message>
        <source>Hex Files (*.hex)</source>
        <translation>Hex Files (*.hex)</translation>
    </message>
</context>
<context>
    <name>LoggerGuiTexts</name>
    <message>
        <source>Neplatná adresa v poli „%1“: zadejte čtyři čísla 0–255 oddělená tečkami.</source>
        <translation>Invalid address in the field “%1”: enter four numbers 0–255 separated by dots.</translation>
    </message>
    <message>
        <source>Neplatná MAC adresa v poli „%1“: zadejte šest dvojic šestnáctkových číslic oddělených dvojtečkou, např. 00:50:C2:A1:B2:C3.</source>
        <translation>Invalid MAC address in the field “%1”: enter six pairs of hexadecimal digits separated by colons, e.g. 00:50:C2:A1:B2:C3.</translation>
    </message>
    <message>
        <source>Stahování záznamů ještě neskončilo. Opravdu je přerušit?</source>
        <translation>The download of the records has not finished yet. Do you really want to stop it?</translation>
    </message>
    <message>
        <source>Nahrávání firmwaru ještě neskončilo. Po přerušení zůstane firmware v zařízení neúplný a bude nutné jej nahrát znovu. Opravdu je přerušit?</source>
        <translation>The firmware upload has not finished yet. If it stops now, the firmware in the device stays incomplete and has to be uploaded again. Do you really want to stop it?</translation>
    </message>
    <message>
        <source>Nahrávání firmwaru nebylo dokončeno: firmware v zařízení je neúplný, nahrajte jej znovu.</source>
        <translation>The firmware upload was not completed: the firmware in the device is incomplete, upload it again.</translation>
    </message>
    <message>
        <source>Záznamy:</source>
        <translation>Records:</translation>
    </message>
    <message>
        <source>Č.</source>
        <translation>No.</translation>
    </message>
    <message>
        <source>Zařízení %1 se restartuje, nové hledání za %2 s …</source>
        <translation>Device %1 is restarting, searching again in %2 s …</translation>
    </message>
</context>
</TS>
