<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="nl_NL">
<context>
    <name>QLineEdit</name>
    <message>
        <source>Cu&amp;t</source>
        <translation>Kn&amp;ippen</translation>
    </message>
    <message>
        <source>&amp;Copy</source>
        <translation>&amp;Kopiëren</translation>
    </message>
    <message>
        <source>&amp;Paste</source>
        <translation>&amp;Plakken</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Verwijderen</translation>
    </message>
    <message>
        <source>Select All</source>
        <translation>Alles selecteren</translation>
    </message>
</context>
<context>
    <name>zorvex::Accessibility</name>
    <message>
        <source>Monday</source>
        <translation>maandag</translation>
    </message>
    <message>
        <source>Tuesday</source>
        <translation>dinsdag</translation>
    </message>
    <message>
        <source>Wednesday</source>
        <translation>woensdag</translation>
    </message>
    <message>
        <source>Thursday</source>
        <translation>donderdag</translation>
    </message>
    <message>
        <source>Friday</source>
        <translation>vrijdag</translation>
    </message>
    <message>
        <source>Saturday</source>
        <translation>zaterdag</translation>
    </message>
    <message>
        <source>Sunday</source>
        <translation>zondag</translation>
    </message>
    <message>
        <source>Alarm %1 %2</source>
        <translation>Alarm %1: %2</translation>
    </message>
    <message>
        <source>number</source>
        <translation>nummer</translation>
    </message>
    <message>
        <source>enabled</source>
        <translation>ingeschakeld</translation>
    </message>
    <message>
        <source>time</source>
        <translation>tijd</translation>
    </message>
    <message>
        <source>ignore hour</source>
        <translation>elk uur</translation>
    </message>
    <message>
        <source>Zorvex on</source>
        <translation>Zorvex aan</translation>
    </message>
    <message>
        <source>Zorvex off</source>
        <translation>Zorvex uit</translation>
    </message>
    <message>
        <source>sound</source>
        <translation>geluid</translation>
    </message>
    <message>
        <source>Relais on</source>
        <translation>relais aan</translation>
    </message>
    <message>
        <source>on time min. or sound count</source>
        <translation>aan-tijd in min. of aantal tonen</translation>
    </message>
    <message>
        <source>Send</source>
        <translation>verzenden</translation>
    </message>
    <message>
        <source>Link lamp</source>
        <translation>Verbindingslampje</translation>
    </message>
    <message>
        <source>Device</source>
        <translation>Apparaat</translation>
    </message>
    <message>
        <source>Version</source>
        <translation>Versie</translation>
    </message>
    <message>
        <source>Clock date</source>
        <translation>Datum van de klok</translation>
    </message>
    <message>
        <source>Clock time</source>
        <translation>Tijd van de klok</translation>
    </message>
    <message>
        <source>Relais lamp</source>
        <translation>Relaislampje</translation>
    </message>
    <message>
        <source>Zorvex Clock date</source>
        <translation>Datum van de Zorvex-klok</translation>
    </message>
    <message>
        <source>Zorvex Clock weekday</source>
        <translation>Weekdag van de Zorvex-klok</translation>
    </message>
    <message>
        <source>Zorvex Clock time</source>
        <translation>Tijd van de Zorvex-klok</translation>
    </message>
    <message>
        <source>Computer date</source>
        <translation>Datum van de computer</translation>
    </message>
    <message>
        <source>Computer weekday</source>
        <translation>Weekdag van de computer</translation>
    </message>
    <message>
        <source>Computer time</source>
        <translation>Tijd van de computer</translation>
    </message>
    <message>
        <source>Time invalid lamp</source>
        <translation>Lampje ‘Tijd ongeldig’</translation>
    </message>
    <message>
        <source>Send auto standby time</source>
        <translation>Stand-bytijd verzenden</translation>
    </message>
    <message>
        <source>Sound generated from hour</source>
        <translation>Uurgeluid vanaf uur</translation>
    </message>
    <message>
        <source>Sound generated to hour</source>
        <translation>Uurgeluid tot uur</translation>
    </message>
    <message>
        <source>Run mode lamp</source>
        <translation>Lampje bedrijfsmodus</translation>
    </message>
    <message>
        <source>Sleep mode lamp</source>
        <translation>Lampje slaapmodus</translation>
    </message>
    <message>
        <source>Deep Sleep mode lamp</source>
        <translation>Lampje diepe slaapmodus</translation>
    </message>
    <message>
        <source>Current pulse width</source>
        <translation>Huidige pulsbreedte</translation>
    </message>
    <message>
        <source>Current period</source>
        <translation>Huidige periode</translation>
    </message>
    <message>
        <source>Run mode pulse width</source>
        <translation>Pulsbreedte in bedrijfsmodus</translation>
    </message>
    <message>
        <source>New run mode pulse width</source>
        <translation>Nieuwe pulsbreedte in bedrijfsmodus</translation>
    </message>
    <message>
        <source>Sleep mode pulse width</source>
        <translation>Pulsbreedte in slaapmodus</translation>
    </message>
    <message>
        <source>New sleep mode pulse width</source>
        <translation>Nieuwe pulsbreedte in slaapmodus</translation>
    </message>
    <message>
        <source>Send pulse widths</source>
        <translation>Pulsbreedtes verzenden</translation>
    </message>
    <message>
        <source>Last received RC5 address</source>
        <translation>Laatst ontvangen RC5-adres</translation>
    </message>
    <message>
        <source>Last received RC5 command</source>
        <translation>Laatst ontvangen RC5-opdracht</translation>
    </message>
    <message>
        <source>RC5 packet address</source>
        <translation>Adres van het RC5-pakket</translation>
    </message>
    <message>
        <source>RC5 packet command</source>
        <translation>Opdracht van het RC5-pakket</translation>
    </message>
    <message>
        <source>Send RC5 packet</source>
        <translation>RC5-pakket verzenden</translation>
    </message>
    <message>
        <source>Save packet history</source>
        <translation>Pakketgeschiedenis opslaan</translation>
    </message>
    <message>
        <source>Error lamp</source>
        <translation>Foutlampje</translation>
    </message>
    <message>
        <source>Index lamp</source>
        <translation>Indexlampje</translation>
    </message>
    <message>
        <source>On time [minute]</source>
        <translation>Aan-tijd [minuten]</translation>
    </message>
    <message>
        <source>Remaining time [minute]</source>
        <translation>Resterende tijd [minuten]</translation>
    </message>
    <message>
        <source>On time for IR commands [minute]</source>
        <translation>Aan-tijd bij IR-opdrachten [minuten]</translation>
    </message>
    <message>
        <source>Send on time for IR commands</source>
        <translation>Aan-tijd bij IR-opdrachten verzenden</translation>
    </message>
    <message>
        <source>Humidity [%]</source>
        <translation>Luchtvochtigheid [%]</translation>
    </message>
    <message>
        <source>Air pressure [hPa]</source>
        <translation>Luchtdruk [hPa]</translation>
    </message>
    <message>
        <source>Temperature offset</source>
        <translation>Temperatuurcorrectie</translation>
    </message>
    <message>
        <source>Humidity offset</source>
        <translation>Vochtigheidscorrectie</translation>
    </message>
    <message>
        <source>Air pressure offset</source>
        <translation>Luchtdrukcorrectie</translation>
    </message>
    <message>
        <source>Send temperature offset</source>
        <translation>Temperatuurcorrectie verzenden</translation>
    </message>
    <message>
        <source>Send humidity offset</source>
        <translation>Vochtigheidscorrectie verzenden</translation>
    </message>
    <message>
        <source>Send air pressure offset</source>
        <translation>Luchtdrukcorrectie verzenden</translation>
    </message>
    <message>
        <source>Temperature [°C]</source>
        <translation>Temperatuur [°C]</translation>
    </message>
</context>
<context>
    <name>zorvex::ClockLink</name>
    <message>
        <source>1 command was not sent</source>
        <translation>1 opdracht is niet verzonden</translation>
    </message>
    <message>
        <source>%1 commands were not sent</source>
        <translation>%1 opdrachten zijn niet verzonden</translation>
    </message>
</context>
<context>
    <name>zorvex::ComPort</name>
    <message>
        <source>Your user may not use this port. Join the dialout group (sudo adduser $USER dialout, then log in again).</source>
        <translation>Uw gebruiker mag deze poort niet gebruiken. Word lid van de groep dialout (sudo adduser $USER dialout, daarna opnieuw inloggen).</translation>
    </message>
    <message>
        <source>Another program holds this port. Close the port there, then open it here again.</source>
        <translation>Een ander programma houdt deze poort bezet. Sluit de poort daar en open hem hier opnieuw.</translation>
    </message>
    <message>
        <source>Another program holds this port (the panel, or a logger). Close the port there, then try again.</source>
        <translation>Een ander programma houdt deze poort bezet (het bedieningsprogramma of een logger). Sluit de poort daar en probeer het opnieuw.</translation>
    </message>
    <message>
        <source>There is no such device. Check that the clock&apos;s adapter is plugged in and choose its port under Settings &gt; Communication.</source>
        <translation>Dit apparaat bestaat niet. Controleer of de adapter van de klok is aangesloten en kies de poort onder Instellingen &gt; Communicatie.</translation>
    </message>
    <message>
        <source>There is no such device. Check that the clock&apos;s adapter is plugged in and the port&apos;s name (zorvex-clock-ctl ports lists the ports present).</source>
        <translation>Dit apparaat bestaat niet. Controleer of de adapter van de klok is aangesloten en de naam van de poort (zorvex-clock-ctl ports toont de aanwezige poorten).</translation>
    </message>
    <message>
        <source>Port %1</source>
        <translation>Poort %1</translation>
    </message>
    <message>
        <source>The device went away: its adapter was unplugged, or the program at the other end of a pseudo-terminal ended. Check the clock&apos;s adapter and its cable, then press Open.</source>
        <translation>Het apparaat is verdwenen: de adapter is losgekoppeld, of het programma aan de andere kant van een pseudo-terminal is gestopt. Controleer de adapter van de klok en de kabel en klik daarna op Openen.</translation>
    </message>
</context>
<context>
    <name>zorvex::HistoryHook</name>
    <message>
        <source>Sensor &amp;history...</source>
        <translation>Sensor&amp;geschiedenis...</translation>
    </message>
    <message>
        <source>&amp;Record measurements</source>
        <translation>Metingen &amp;vastleggen</translation>
    </message>
    <message>
        <source>Sensor history</source>
        <translation>Sensorgeschiedenis</translation>
    </message>
</context>
<context>
    <name>zorvex::HistoryRecorder</name>
    <message>
        <source>Measurements cannot be written into the sensor history %1 (%2). Recording goes on as soon as a write succeeds.</source>
        <translation>Meetwaarden kunnen niet in de sensorgeschiedenis %1 worden geschreven (%2). De registratie gaat verder zodra een schrijfactie lukt.</translation>
    </message>
</context>
<context>
    <name>zorvex::HistoryStore</name>
    <message>
        <source>The sensor history %1 %2 and cannot be moved aside; measurements are not recorded.</source>
        <translation>De sensorgeschiedenis %1 %2 en kan niet opzij worden gezet; meetwaarden worden niet vastgelegd.</translation>
    </message>
    <message>
        <source>The sensor history %1 %2. It was moved to %3 and a new one was started.</source>
        <translation>De sensorgeschiedenis %1 %2. Hij is verplaatst naar %3 en er is een nieuwe begonnen.</translation>
    </message>
    <message>
        <source>There is no sensor history at %1 yet.</source>
        <translation>Op %1 is nog geen sensorgeschiedenis.</translation>
    </message>
    <message>
        <source>The folder %1 cannot be created; measurements are not recorded.</source>
        <translation>De map %1 kan niet worden aangemaakt; meetwaarden worden niet vastgelegd.</translation>
    </message>
    <message>
        <source>The sensor history %1 is not an SQLite database.</source>
        <translation>De sensorgeschiedenis %1 is geen SQLite-database.</translation>
    </message>
    <message>
        <source>is not an SQLite database</source>
        <translation>is geen SQLite-database</translation>
    </message>
    <message>
        <source>The sensor history %1 cannot be opened (%2); measurements are not recorded.</source>
        <translation>De sensorgeschiedenis %1 kan niet worden geopend (%2); meetwaarden worden niet vastgelegd.</translation>
    </message>
    <message>
        <source>is damaged (%1)</source>
        <translation>is beschadigd (%1)</translation>
    </message>
    <message>
        <source>The sensor history %1 cannot be read (%2).</source>
        <translation>De sensorgeschiedenis %1 kan niet worden gelezen (%2).</translation>
    </message>
    <message>
        <source>The sensor history %1 was written by a newer version of the panel (schema %2, this one knows %3). It is shown for reading only; measurements are not recorded.</source>
        <translation>De sensorgeschiedenis %1 is geschreven door een nieuwere versie van het bedieningsprogramma (schema %2, deze kent %3). Hij wordt alleen-lezen getoond; meetwaarden worden niet vastgelegd.</translation>
    </message>
    <message>
        <source>The sensor history %1 cannot be written (%2); measurements are not recorded.</source>
        <translation>De sensorgeschiedenis %1 kan niet worden beschreven (%2); meetwaarden worden niet vastgelegd.</translation>
    </message>
    <message>
        <source>The sensor history %1 cannot be used (%2).</source>
        <translation>De sensorgeschiedenis %1 kan niet worden gebruikt (%2).</translation>
    </message>
</context>
<context>
    <name>zorvex::HistoryWindow</name>
    <message>
        <source>%1, %2 to %3, %4</source>
        <translation>%1, %2 tot %3, %4</translation>
    </message>
    <message>
        <source>Zorvex clock</source>
        <translation>Zorvex-klok</translation>
    </message>
    <message>
        <source>Point at a chart to read its values; drag to choose a range, the wheel zooms, a drag with the right button pans.</source>
        <translation>Wijs een grafiek aan om de waarden af te lezen; slepen kiest een bereik, het wieltje zoomt, slepen met de rechterknop verschuift.</translation>
    </message>
    <message>
        <source>Light (the sensor&apos;s raw level, 0 to 255)</source>
        <translation>Licht (ruwe waarde van de sensor, 0 tot 255)</translation>
    </message>
    <message>
        <source>Humidity (%)</source>
        <translation>Luchtvochtigheid (%)</translation>
    </message>
    <message>
        <source>Air pressure (hPa)</source>
        <translation>Luchtdruk (hPa)</translation>
    </message>
    <message>
        <source>Last hour</source>
        <translation>Afgelopen uur</translation>
    </message>
    <message>
        <source>24 hours</source>
        <translation>24 uur</translation>
    </message>
    <message>
        <source>7 days</source>
        <translation>7 dagen</translation>
    </message>
    <message>
        <source>30 days</source>
        <translation>30 dagen</translation>
    </message>
    <message>
        <source>Year</source>
        <translation>Jaar</translation>
    </message>
    <message>
        <source>Everything</source>
        <translation>Alles</translation>
    </message>
    <message>
        <source>Chosen</source>
        <translation>Gekozen</translation>
    </message>
    <message>
        <source>Sensor history</source>
        <translation>Sensorgeschiedenis</translation>
    </message>
    <message>
        <source>Export CSV...</source>
        <translation>CSV exporteren...</translation>
    </message>
    <message>
        <source>Export PNG...</source>
        <translation>PNG exporteren...</translation>
    </message>
    <message>
        <source>Cancel export</source>
        <translation>Export annuleren</translation>
    </message>
    <message>
        <source>No measurements recorded yet.</source>
        <translation>Nog geen metingen vastgelegd.</translation>
    </message>
    <message>
        <source>No measurements in this range.</source>
        <translation>Geen metingen in dit bereik.</translation>
    </message>
    <message>
        <source>Times in local time, %1; the CSV export writes them in UTC.</source>
        <translation>Tijden in lokale tijd, %1; de CSV-export schrijft ze in UTC.</translation>
    </message>
    <message>
        <source>%1   no measurement here</source>
        <translation>%1   hier geen meting</translation>
    </message>
    <message>
        <source>%1   Light %2   Temperature %3   Humidity %4   Air pressure %5</source>
        <translation>%1   Licht %2   Temperatuur %3   Luchtvochtigheid %4   Luchtdruk %5</translation>
    </message>
    <message>
        <source> of 255</source>
        <translation> van 255</translation>
    </message>
    <message>
        <source>Exporting to %1...</source>
        <translation>Exporteren naar %1...</translation>
    </message>
    <message>
        <source>%1 rows written to %2</source>
        <translation>%1 regels naar %2 geschreven</translation>
    </message>
    <message>
        <source>The export to %1 was cancelled.</source>
        <translation>De export naar %1 is geannuleerd.</translation>
    </message>
    <message>
        <source>The export to %1 failed.</source>
        <translation>De export naar %1 is mislukt.</translation>
    </message>
    <message>
        <source>Export CSV (times in UTC)</source>
        <translation>CSV exporteren (tijden in UTC)</translation>
    </message>
    <message>
        <source>CSV files (*.csv)</source>
        <translation>CSV-bestanden (*.csv)</translation>
    </message>
    <message>
        <source>Export PNG</source>
        <translation>PNG exporteren</translation>
    </message>
    <message>
        <source>PNG images (*.png)</source>
        <translation>PNG-afbeeldingen (*.png)</translation>
    </message>
    <message>
        <source>The image could not be written to %1.</source>
        <translation>De afbeelding kon niet naar %1 worden geschreven.</translation>
    </message>
    <message>
        <source>Temperature (°C)</source>
        <translation>Temperatuur (°C)</translation>
    </message>
</context>
<context>
    <name>zorvex::SetupDialog</name>
    <message>
        <source>Setup</source>
        <translation>Instellen</translation>
    </message>
    <message>
        <source> Settings </source>
        <translation> Instellingen </translation>
    </message>
    <message>
        <source>Port</source>
        <translation>Poort</translation>
    </message>
    <message>
        <source>Baud rate</source>
        <translation>Baudrate</translation>
    </message>
    <message>
        <source>Data bits</source>
        <translation>Databits</translation>
    </message>
    <message>
        <source>Stop bits</source>
        <translation>Stopbits</translation>
    </message>
    <message>
        <source>Parity</source>
        <translation>Pariteit</translation>
    </message>
    <message>
        <source>Flow control</source>
        <translation>Flowcontrole</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuleren</translation>
    </message>
    <message>
        <source>A port on another computer: rfc2217://HOST:PORT sets the line as chosen here;
tcp://HOST:PORT keeps the server&apos;s settings.</source>
        <translation>Een poort op een andere computer: rfc2217://HOST:PORT stelt de lijn in zoals hier gekozen;
tcp://HOST:PORT houdt de instellingen van de server aan.</translation>
    </message>
    <message>
        <source>None</source>
        <translation>Geen</translation>
    </message>
    <message>
        <source>Odd</source>
        <translation>Oneven</translation>
    </message>
    <message>
        <source>Even</source>
        <translation>Even</translation>
    </message>
    <message>
        <source>Mark</source>
        <translation>Markering</translation>
    </message>
    <message>
        <source>Space</source>
        <translation>Spatie</translation>
    </message>
    <message>
        <source>Hardware</source>
        <translation>Hardware</translation>
    </message>
    <message>
        <source>Software</source>
        <translation>Software</translation>
    </message>
    <message>
        <source>Custom</source>
        <translation>Aangepast</translation>
    </message>
</context>
<context>
    <name>zorvex::TFileDialog</name>
    <message>
        <source>Zorvex clock IR history *.his|*.his|All Files *.*|*.*</source>
        <translation>Zorvex-klok IR-geschiedenis *.his|*.his|Alle bestanden *.*|*.*</translation>
    </message>
    <message>
        <source>Save IR command history</source>
        <translation>IR-opdrachtgeschiedenis opslaan</translation>
    </message>
    <message>
        <source>Zorvex clock parameters *.par|*.par|All Files *.*|*.*</source>
        <translation>Zorvex-klok parameters *.par|*.par|Alle bestanden *.*|*.*</translation>
    </message>
    <message>
        <source>Save parameters</source>
        <translation>Parameters opslaan</translation>
    </message>
    <message>
        <source>Open parameters</source>
        <translation>Parameters openen</translation>
    </message>
    <message>
        <source>Zorvex clock alarms *.alm|*.alm|All Files *.*|*.*</source>
        <translation>Zorvex-klok alarmen *.alm|*.alm|Alle bestanden *.*|*.*</translation>
    </message>
    <message>
        <source>Open alarms</source>
        <translation>Alarmen openen</translation>
    </message>
    <message>
        <source>Save alarms</source>
        <translation>Alarmen opslaan</translation>
    </message>
</context>
<context>
    <name>zorvex::TForm1</name>
    <message>
        <source>Date and time from Zorvex Clock:</source>
        <translation>Datum en tijd van de Zorvex-klok:</translation>
    </message>
    <message>
        <source>Date and time from Computer:</source>
        <translation>Datum en tijd van de computer:</translation>
    </message>
    <message>
        <source>Time invalid</source>
        <translation>Tijd ongeldig</translation>
    </message>
    <message>
        <source>Auto standby time [sec]:</source>
        <translation>Stand-bytijd [s]:</translation>
    </message>
    <message>
        <source>Form</source>
        <translation>Van</translation>
    </message>
    <message>
        <source>To</source>
        <translation>Tot</translation>
    </message>
    <message>
        <source>Run mode:</source>
        <translation>Bedrijf:</translation>
    </message>
    <message>
        <source>Sleep mode:</source>
        <translation>Slaapmodus:</translation>
    </message>
    <message>
        <source>Deep Sleep mode:</source>
        <translation>Diepe slaap:</translation>
    </message>
    <message>
        <source>Pulse width:</source>
        <translation>Pulsbreedte:</translation>
    </message>
    <message>
        <source>Period:</source>
        <translation>Periode:</translation>
    </message>
    <message>
        <source>Address of clock:</source>
        <translation>Adres van de klok:</translation>
    </message>
    <message>
        <source>Address:</source>
        <translation>Adres:</translation>
    </message>
    <message>
        <source>Commad:</source>
        <translation>Opdracht:</translation>
    </message>
    <message>
        <source>Execute RC5 packet:</source>
        <translation>RC5-pakket uitvoeren:</translation>
    </message>
    <message>
        <source>Received packet history:</source>
        <translation>Ontvangen pakketten:</translation>
    </message>
    <message>
        <source>Remaining time [sec]</source>
        <translation>Resterende tijd [s]</translation>
    </message>
    <message>
        <source>On time:</source>
        <translation>Aan-tijd:</translation>
    </message>
    <message>
        <source>Remaining time:</source>
        <translation>Resterende tijd:</translation>
    </message>
    <message>
        <source>On time for IR commands:</source>
        <translation>Aan-tijd bij IR-opdrachten:</translation>
    </message>
    <message>
        <source>Year:</source>
        <translation>Jaar:</translation>
    </message>
    <message>
        <source>Month:</source>
        <translation>Maand:</translation>
    </message>
    <message>
        <source>Day:</source>
        <translation>Dag:</translation>
    </message>
    <message>
        <source>Day of week:</source>
        <translation>Weekdag:</translation>
    </message>
    <message>
        <source>Hour:</source>
        <translation>Uur:</translation>
    </message>
    <message>
        <source>Minute:</source>
        <translation>Minuut:</translation>
    </message>
    <message>
        <source>Number of successfull synchronizations:</source>
        <translation>Aantal geslaagde synchronisaties:</translation>
    </message>
    <message>
        <source>Light:</source>
        <translation>Licht:</translation>
    </message>
    <message>
        <source>Temperature:</source>
        <translation>Temperatuur:</translation>
    </message>
    <message>
        <source>Humidity:</source>
        <translation>Vochtigheid:</translation>
    </message>
    <message>
        <source>Air pressure:</source>
        <translation>Luchtdruk:</translation>
    </message>
    <message>
        <source>Offsets:</source>
        <translation>Correcties:</translation>
    </message>
    <message>
        <source>Not connected</source>
        <translation>Niet verbonden</translation>
    </message>
    <message>
        <source>Press open to connect to the clock</source>
        <translation>‘Openen’ verbindt met de klok</translation>
    </message>
    <message>
        <source>Version not read</source>
        <translation>Versie niet gelezen</translation>
    </message>
    <message>
        <source>&amp;File</source>
        <translation>&amp;Bestand</translation>
    </message>
    <message>
        <source>&amp;Load Alarms</source>
        <translation>Alarmen &amp;laden</translation>
    </message>
    <message>
        <source>&amp;Save Alarms</source>
        <translation>Alarmen op&amp;slaan</translation>
    </message>
    <message>
        <source>Load &amp;parameters</source>
        <translation>&amp;Parameters laden</translation>
    </message>
    <message>
        <source>Save pa&amp;rameters</source>
        <translation>Pa&amp;rameters opslaan</translation>
    </message>
    <message>
        <source>Save IR command &amp;history</source>
        <translation>IR-opdracht&amp;geschiedenis opslaan</translation>
    </message>
    <message>
        <source>&amp;Exit</source>
        <translation>&amp;Afsluiten</translation>
    </message>
    <message>
        <source>&amp;View</source>
        <translation>&amp;Weergave</translation>
    </message>
    <message>
        <source>&amp;Date Time</source>
        <translation>&amp;Datum/tijd</translation>
    </message>
    <message>
        <source>&amp;Alarms I</source>
        <translation>&amp;Alarmen I</translation>
    </message>
    <message>
        <source>A&amp;larms II</source>
        <translation>A&amp;larmen II</translation>
    </message>
    <message>
        <source>&amp;Mode</source>
        <translation>&amp;Modus</translation>
    </message>
    <message>
        <source>&amp;PWM parameters</source>
        <translation>&amp;PWM-parameters</translation>
    </message>
    <message>
        <source>&amp;Infra RC5 commands</source>
        <translation>&amp;Infrarood-RC5-opdrachten</translation>
    </message>
    <message>
        <source>Z&amp;orvex</source>
        <translation>Z&amp;orvex</translation>
    </message>
    <message>
        <source>&amp;Relais</source>
        <translation>&amp;Relais</translation>
    </message>
    <message>
        <source>D&amp;CF77</source>
        <translation>D&amp;CF77</translation>
    </message>
    <message>
        <source>M&amp;easurements</source>
        <translation>M&amp;etingen</translation>
    </message>
    <message>
        <source>R&amp;efresh</source>
        <translation>&amp;Vernieuwen</translation>
    </message>
    <message>
        <source>&amp;Settings</source>
        <translation>&amp;Instellingen</translation>
    </message>
    <message>
        <source>&amp;Communication</source>
        <translation>&amp;Communicatie...</translation>
    </message>
    <message>
        <source>&amp;Save settings</source>
        <translation>Instellingen op&amp;slaan</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>&amp;Help</translation>
    </message>
    <message>
        <source>&amp;About...</source>
        <translation>&amp;Over...</translation>
    </message>
    <message>
        <source>About &amp;Qt...</source>
        <translation>Over &amp;Qt...</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Openen</translation>
    </message>
    <message>
        <source>Exit</source>
        <translation>Afsluiten</translation>
    </message>
    <message>
        <source>Date - Time</source>
        <translation>Datum - tijd</translation>
    </message>
    <message>
        <source>Alarms I</source>
        <translation>Alarmen I</translation>
    </message>
    <message>
        <source>Alarms II</source>
        <translation>Alarmen II</translation>
    </message>
    <message>
        <source>Mode</source>
        <translation>Modus</translation>
    </message>
    <message>
        <source>PWM parameters</source>
        <translation>PWM-parameters</translation>
    </message>
    <message>
        <source>Infra RC5 commands</source>
        <translation>RC5-infrarood</translation>
    </message>
    <message>
        <source>Zorvex</source>
        <translation>Zorvex</translation>
    </message>
    <message>
        <source>Relais</source>
        <translation>Relais</translation>
    </message>
    <message>
        <source>DCF77 synchron</source>
        <translation>DCF77-ontvangst</translation>
    </message>
    <message>
        <source>Measurements</source>
        <translation>Metingen</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Sluiten</translation>
    </message>
    <message>
        <source>About Zorvex Clock</source>
        <translation>Over Zorvex Clock</translation>
    </message>
    <message>
        <source>&lt;h3&gt;Zorvex Clock %1&lt;/h3&gt;&lt;p&gt;The control panel of the Zorvex rotating-LED clock: its time, alarms, modes, coil drive, relay, infrared and sensors over one serial port, and the sensors&apos; history.&lt;/p&gt;&lt;p&gt;Copyright 2026-2027 The Zorvex Clock developers.&lt;/p&gt;&lt;p&gt;This program is free software: you can redistribute it and/or modify it under the terms of the GNU General Public License as published by the Free Software Foundation, either version 3 of the License, or (at your option) any later version. It comes with ABSOLUTELY NO WARRANTY.&lt;/p&gt;</source>
        <translation>&lt;h3&gt;Zorvex Clock %1&lt;/h3&gt;&lt;p&gt;Het bedieningsprogramma van de Zorvex-klok met draaiende leds: tijd, alarmen, modi, spoelaansturing, relais, infrarood en sensoren via één seriële poort, en de geschiedenis van de sensoren.&lt;/p&gt;&lt;p&gt;Copyright 2026-2027 De ontwikkelaars van Zorvex Clock.&lt;/p&gt;&lt;p&gt;Dit programma is vrije software: u mag het verder verspreiden en/of wijzigen onder de voorwaarden van de GNU General Public License zoals gepubliceerd door de Free Software Foundation, ofwel versie 3 van de licentie of (naar uw keuze) een latere versie. Het wordt geleverd ZONDER ENIGE GARANTIE.&lt;/p&gt;</translation>
    </message>
    <message>
        <source>Send</source>
        <translation>Verzenden</translation>
    </message>
    <message>
        <source>Alm:</source>
        <translation>Nr.:</translation>
    </message>
    <message>
        <source>Enable:</source>
        <translation>Actief:</translation>
    </message>
    <message>
        <source>On days of week:</source>
        <translation>Op weekdagen:</translation>
    </message>
    <message>
        <source>Alarm time:</source>
        <translation>Alarmtijd:</translation>
    </message>
    <message>
        <source>Ignore hour</source>
        <translation>Elk uur</translation>
    </message>
    <message>
        <source>Zorvex </source>
        <translation>Zorvex </translation>
    </message>
    <message>
        <source>On</source>
        <translation>Aan</translation>
    </message>
    <message>
        <source>Off</source>
        <translation>Uit</translation>
    </message>
    <message>
        <source>Sound</source>
        <translation>Toon</translation>
    </message>
    <message>
        <source>On time min. / Sound count</source>
        <translation>Aan-tijd min. / aantal</translation>
    </message>
    <message>
        <source>Reread alarms</source>
        <translation>Herlezen</translation>
    </message>
    <message>
        <source>Disable all alarms</source>
        <translation>Alle uitschakelen</translation>
    </message>
    <message>
        <source>Clear alarm sound</source>
        <translation>Alarmgeluid uit</translation>
    </message>
    <message>
        <source>Send all alarms</source>
        <translation>Alle verzenden</translation>
    </message>
    <message>
        <source>Not avaible on Zorvex Clock&apos;s base built with 16F628(A) or 16F648A.</source>
        <translation>Niet beschikbaar op een Zorvex-klok waarvan de basis met een 16F628(A) of 16F648A is gebouwd.</translation>
    </message>
    <message>
        <source>Send Date</source>
        <translation>Datum verzenden</translation>
    </message>
    <message>
        <source>Send Time</source>
        <translation>Tijd verzenden</translation>
    </message>
    <message>
        <source>Clear seconds</source>
        <translation>Seconden op 0</translation>
    </message>
    <message>
        <source>Refresh time</source>
        <translation>Tijd vernieuwen</translation>
    </message>
    <message>
        <source>Connected</source>
        <translation>Verbonden</translation>
    </message>
    <message>
        <source>DCF77 decoding state:</source>
        <translation>DCF77-decodeerstatus:</translation>
    </message>
    <message>
        <source>Wait for synchron</source>
        <translation>Wacht op synchronisatie</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Fout</translation>
    </message>
    <message>
        <source>Parity error</source>
        <translation>Pariteitsfout</translation>
    </message>
    <message>
        <source>Data ready</source>
        <translation>Gegevens gereed</translation>
    </message>
    <message>
        <source>Last decoded time used CEST=UTC+2</source>
        <translation>Laatst gedecodeerde tijd was CEST=UTC+2</translation>
    </message>
    <message>
        <source>Disabled</source>
        <translation>Uitgeschakeld</translation>
    </message>
    <message>
        <source>Get state</source>
        <translation>Status lezen</translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>Wissen</translation>
    </message>
    <message>
        <source>DCF77 decoded:</source>
        <translation>DCF77 gedecodeerd:</translation>
    </message>
    <message>
        <source>File read error </source>
        <translation>Fout bij het lezen van bestand </translation>
    </message>
    <message>
        <source>File save error </source>
        <translation>Fout bij het opslaan van bestand </translation>
    </message>
    <message>
        <source>Set clock &amp;time on connect</source>
        <translation>Klok&amp;tijd instellen bij verbinden</translation>
    </message>
    <message>
        <source>Reconnect &amp;automatically</source>
        <translation>&amp;Automatisch opnieuw verbinden</translation>
    </message>
    <message>
        <source>&amp;Traffic monitor...</source>
        <translation>Ver&amp;keersmonitor...</translation>
    </message>
    <message>
        <source>Waiting for </source>
        <translation>Wacht op </translation>
    </message>
    <message>
        <source>Port lost at %1, back at %2</source>
        <translation>Poort om %1 verloren, om %2 terug</translation>
    </message>
    <message>
        <source>Auto standby</source>
        <translation>Automatische stand-by</translation>
    </message>
    <message>
        <source>Wake up in Run mode</source>
        <translation>Ontwaken in bedrijfsmodus</translation>
    </message>
    <message>
        <source>No coil drive in Sleep mode</source>
        <translation>Spoel uit in slaapmodus</translation>
    </message>
    <message>
        <source>Reread time at midnight</source>
        <translation>Tijd om middernacht herlezen</translation>
    </message>
    <message>
        <source>DCF77 synchronization</source>
        <translation>DCF77-synchronisatie</translation>
    </message>
    <message>
        <source>Zorvex&apos;s time synchronization</source>
        <translation>Tijdsynchronisatie door Zorvex</translation>
    </message>
    <message>
        <source>Sound at hour change</source>
        <translation>Geluid op het hele uur</translation>
    </message>
    <message>
        <source>Sound mode</source>
        <translation>Geluidsmodus</translation>
    </message>
    <message>
        <source>Send mode</source>
        <translation>Modus verzenden</translation>
    </message>
    <message>
        <source>Send </source>
        <translation>Verzenden</translation>
    </message>
    <message>
        <source>Sound generated</source>
        <translation>Uurgeluid</translation>
    </message>
    <message>
        <source>Send times</source>
        <translation>Tijden verzenden</translation>
    </message>
    <message>
        <source>Current setting:</source>
        <translation>Huidig:</translation>
    </message>
    <message>
        <source>Dafault</source>
        <translation>Standaard</translation>
    </message>
    <message>
        <source>Zorvex commands:</source>
        <translation>Zorvex-opdrachten:</translation>
    </message>
    <message>
        <source>Start</source>
        <translation>Start</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>In Deep Sleep mode</source>
        <translation>In diepe slaapmodus</translation>
    </message>
    <message>
        <source>In StandBy mode</source>
        <translation>In stand-bymodus</translation>
    </message>
    <message>
        <source>In Sleep mode</source>
        <translation>In slaapmodus</translation>
    </message>
    <message>
        <source>High power on coil</source>
        <translation>Hoog spoelvermogen</translation>
    </message>
    <message>
        <source>Index LED on</source>
        <translation>Index-led aan</translation>
    </message>
    <message>
        <source>Last received RC5 packet:</source>
        <translation>Laatst ontvangen RC5-pakket:</translation>
    </message>
    <message>
        <source>Add 0x80 to set toggle bit</source>
        <translation>+0x80 zet de togglebit</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Opslaan</translation>
    </message>
    <message>
        <source>Relais is on</source>
        <translation>Relais is aan</translation>
    </message>
    <message>
        <source>[minute]</source>
        <translation>[minuten]</translation>
    </message>
    <message>
        <source>Turn On</source>
        <translation>Inschakelen</translation>
    </message>
    <message>
        <source>Turn Off</source>
        <translation>Uitschakelen</translation>
    </message>
    <message>
        <source>Zorvex in deap sleep mode</source>
        <translation>Zorvex in diepe slaap</translation>
    </message>
    <message>
        <source>Zorvex in sleep mode</source>
        <translation>Zorvex in slaapmodus</translation>
    </message>
    <message>
        <source>Zorvex in run mode</source>
        <translation>Zorvex in bedrijf</translation>
    </message>
    <message>
        <source>Time is invalid</source>
        <translation>Tijd ongeldig</translation>
    </message>
    <message>
        <source>Time is valid</source>
        <translation>Tijd geldig</translation>
    </message>
    <message>
        <source>Relais is off</source>
        <translation>Relais is uit</translation>
    </message>
</context>
<context>
    <name>zorvex::TrafficWindow</name>
    <message>
        <source>Traffic monitor</source>
        <translation>Verkeersmonitor</translation>
    </message>
    <message>
        <source>Hide poll cycle</source>
        <translation>Pollcyclus verbergen</translation>
    </message>
    <message>
        <source>Hex</source>
        <translation>Hex</translation>
    </message>
    <message>
        <source>Pause</source>
        <translation>Pauze</translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>Wissen</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>Kopiëren</translation>
    </message>
    <message>
        <source>Save...</source>
        <translation>Opslaan...</translation>
    </message>
    <message>
        <source>Save traffic shown, without the poll cycle</source>
        <translation>Getoond verkeer zonder pollcyclus opslaan</translation>
    </message>
    <message>
        <source>Save traffic</source>
        <translation>Verkeer opslaan</translation>
    </message>
    <message>
        <source>Text files (*.txt);;All files (*)</source>
        <translation>Tekstbestanden (*.txt);;Alle bestanden (*)</translation>
    </message>
    <message>
        <source>Could not write %1</source>
        <translation>%1 kon niet worden geschreven</translation>
    </message>
</context>
</TS>
