<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>QLineEdit</name>
    <message>
        <source>Cu&amp;t</source>
        <translation>&amp;Ausschneiden</translation>
    </message>
    <message>
        <source>&amp;Copy</source>
        <translation>&amp;Kopieren</translation>
    </message>
    <message>
        <source>&amp;Paste</source>
        <translation>Einf&amp;ügen</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Löschen</translation>
    </message>
    <message>
        <source>Select All</source>
        <translation>Alles auswählen</translation>
    </message>
</context>
<context>
    <name>zorvex::Accessibility</name>
    <message>
        <source>Monday</source>
        <translation>Montag</translation>
    </message>
    <message>
        <source>Tuesday</source>
        <translation>Dienstag</translation>
    </message>
    <message>
        <source>Wednesday</source>
        <translation>Mittwoch</translation>
    </message>
    <message>
        <source>Thursday</source>
        <translation>Donnerstag</translation>
    </message>
    <message>
        <source>Friday</source>
        <translation>Freitag</translation>
    </message>
    <message>
        <source>Saturday</source>
        <translation>Samstag</translation>
    </message>
    <message>
        <source>Sunday</source>
        <translation>Sonntag</translation>
    </message>
    <message>
        <source>Alarm %1 %2</source>
        <translation>Weckzeit %1: %2</translation>
    </message>
    <message>
        <source>number</source>
        <translation>Nummer</translation>
    </message>
    <message>
        <source>enabled</source>
        <translation>aktiv</translation>
    </message>
    <message>
        <source>time</source>
        <translation>Uhrzeit</translation>
    </message>
    <message>
        <source>ignore hour</source>
        <translation>jede Stunde</translation>
    </message>
    <message>
        <source>Zorvex on</source>
        <translation>Zorvex ein</translation>
    </message>
    <message>
        <source>Zorvex off</source>
        <translation>Zorvex aus</translation>
    </message>
    <message>
        <source>sound</source>
        <translation>Ton</translation>
    </message>
    <message>
        <source>Relais on</source>
        <translation>Relais ein</translation>
    </message>
    <message>
        <source>on time min. or sound count</source>
        <translation>Einschaltdauer in Min. oder Anzahl Töne</translation>
    </message>
    <message>
        <source>Send</source>
        <translation>Senden</translation>
    </message>
    <message>
        <source>Link lamp</source>
        <translation>Verbindungslampe</translation>
    </message>
    <message>
        <source>Device</source>
        <translation>Gerät</translation>
    </message>
    <message>
        <source>Version</source>
        <translation>Version</translation>
    </message>
    <message>
        <source>Clock date</source>
        <translation>Datum der Uhr</translation>
    </message>
    <message>
        <source>Clock time</source>
        <translation>Uhrzeit der Uhr</translation>
    </message>
    <message>
        <source>Relais lamp</source>
        <translation>Relaislampe</translation>
    </message>
    <message>
        <source>Zorvex Clock date</source>
        <translation>Datum der Zorvex-Uhr</translation>
    </message>
    <message>
        <source>Zorvex Clock weekday</source>
        <translation>Wochentag der Zorvex-Uhr</translation>
    </message>
    <message>
        <source>Zorvex Clock time</source>
        <translation>Uhrzeit der Zorvex-Uhr</translation>
    </message>
    <message>
        <source>Computer date</source>
        <translation>Datum des Computers</translation>
    </message>
    <message>
        <source>Computer weekday</source>
        <translation>Wochentag des Computers</translation>
    </message>
    <message>
        <source>Computer time</source>
        <translation>Uhrzeit des Computers</translation>
    </message>
    <message>
        <source>Time invalid lamp</source>
        <translation>Lampe „Uhrzeit ungültig“</translation>
    </message>
    <message>
        <source>Send auto standby time</source>
        <translation>Standby-Zeit senden</translation>
    </message>
    <message>
        <source>Sound generated from hour</source>
        <translation>Stundenton ab Stunde</translation>
    </message>
    <message>
        <source>Sound generated to hour</source>
        <translation>Stundenton bis Stunde</translation>
    </message>
    <message>
        <source>Run mode lamp</source>
        <translation>Lampe Betriebsmodus</translation>
    </message>
    <message>
        <source>Sleep mode lamp</source>
        <translation>Lampe Schlafmodus</translation>
    </message>
    <message>
        <source>Deep Sleep mode lamp</source>
        <translation>Lampe Tiefschlafmodus</translation>
    </message>
    <message>
        <source>Current pulse width</source>
        <translation>Aktuelle Pulsbreite</translation>
    </message>
    <message>
        <source>Current period</source>
        <translation>Aktuelle Periode</translation>
    </message>
    <message>
        <source>Run mode pulse width</source>
        <translation>Pulsbreite im Betriebsmodus</translation>
    </message>
    <message>
        <source>New run mode pulse width</source>
        <translation>Neue Pulsbreite im Betriebsmodus</translation>
    </message>
    <message>
        <source>Sleep mode pulse width</source>
        <translation>Pulsbreite im Schlafmodus</translation>
    </message>
    <message>
        <source>New sleep mode pulse width</source>
        <translation>Neue Pulsbreite im Schlafmodus</translation>
    </message>
    <message>
        <source>Send pulse widths</source>
        <translation>Pulsbreiten senden</translation>
    </message>
    <message>
        <source>Last received RC5 address</source>
        <translation>Zuletzt empfangene RC5-Adresse</translation>
    </message>
    <message>
        <source>Last received RC5 command</source>
        <translation>Zuletzt empfangener RC5-Befehl</translation>
    </message>
    <message>
        <source>RC5 packet address</source>
        <translation>Adresse des RC5-Pakets</translation>
    </message>
    <message>
        <source>RC5 packet command</source>
        <translation>Befehl des RC5-Pakets</translation>
    </message>
    <message>
        <source>Send RC5 packet</source>
        <translation>RC5-Paket senden</translation>
    </message>
    <message>
        <source>Save packet history</source>
        <translation>Paketverlauf speichern</translation>
    </message>
    <message>
        <source>Error lamp</source>
        <translation>Fehlerlampe</translation>
    </message>
    <message>
        <source>Index lamp</source>
        <translation>Indexlampe</translation>
    </message>
    <message>
        <source>On time [minute]</source>
        <translation>Einschaltdauer [Minuten]</translation>
    </message>
    <message>
        <source>Remaining time [minute]</source>
        <translation>Restzeit [Minuten]</translation>
    </message>
    <message>
        <source>On time for IR commands [minute]</source>
        <translation>Einschaltdauer bei IR-Befehlen [Minuten]</translation>
    </message>
    <message>
        <source>Send on time for IR commands</source>
        <translation>Einschaltdauer bei IR-Befehlen senden</translation>
    </message>
    <message>
        <source>Humidity [%]</source>
        <translation>Luftfeuchtigkeit [%]</translation>
    </message>
    <message>
        <source>Air pressure [hPa]</source>
        <translation>Luftdruck [hPa]</translation>
    </message>
    <message>
        <source>Temperature offset</source>
        <translation>Temperaturkorrektur</translation>
    </message>
    <message>
        <source>Humidity offset</source>
        <translation>Feuchtekorrektur</translation>
    </message>
    <message>
        <source>Air pressure offset</source>
        <translation>Luftdruckkorrektur</translation>
    </message>
    <message>
        <source>Send temperature offset</source>
        <translation>Temperaturkorrektur senden</translation>
    </message>
    <message>
        <source>Send humidity offset</source>
        <translation>Feuchtekorrektur senden</translation>
    </message>
    <message>
        <source>Send air pressure offset</source>
        <translation>Luftdruckkorrektur senden</translation>
    </message>
    <message>
        <source>Temperature [°C]</source>
        <translation>Temperatur [°C]</translation>
    </message>
</context>
<context>
    <name>zorvex::ClockLink</name>
    <message>
        <source>1 command was not sent</source>
        <translation>1 Befehl wurde nicht gesendet</translation>
    </message>
    <message>
        <source>%1 commands were not sent</source>
        <translation>%1 Befehle wurden nicht gesendet</translation>
    </message>
</context>
<context>
    <name>zorvex::ComPort</name>
    <message>
        <source>Your user may not use this port. Join the dialout group (sudo adduser $USER dialout, then log in again).</source>
        <translation>Ihr Benutzer darf diese Schnittstelle nicht verwenden. Treten Sie der Gruppe dialout bei (sudo adduser $USER dialout, danach neu anmelden).</translation>
    </message>
    <message>
        <source>Another program holds this port. Close the port there, then open it here again.</source>
        <translation>Ein anderes Programm belegt diese Schnittstelle. Schließen Sie sie dort und öffnen Sie sie hier erneut.</translation>
    </message>
    <message>
        <source>Another program holds this port (the panel, or a logger). Close the port there, then try again.</source>
        <translation>Ein anderes Programm belegt diese Schnittstelle (das Bedienprogramm oder ein Logger). Schließen Sie sie dort und versuchen Sie es erneut.</translation>
    </message>
    <message>
        <source>There is no such device. Check that the clock&apos;s adapter is plugged in and choose its port under Settings &gt; Communication.</source>
        <translation>Dieses Gerät gibt es nicht. Prüfen Sie, ob der Adapter der Uhr eingesteckt ist, und wählen Sie seine Schnittstelle unter Einstellungen &gt; Kommunikation.</translation>
    </message>
    <message>
        <source>There is no such device. Check that the clock&apos;s adapter is plugged in and the port&apos;s name (zorvex-clock-ctl ports lists the ports present).</source>
        <translation>Dieses Gerät gibt es nicht. Prüfen Sie, ob der Adapter der Uhr eingesteckt ist, und den Namen der Schnittstelle (zorvex-clock-ctl ports listet die vorhandenen Schnittstellen auf).</translation>
    </message>
    <message>
        <source>Port %1</source>
        <translation>Schnittstelle %1</translation>
    </message>
    <message>
        <source>The device went away: its adapter was unplugged, or the program at the other end of a pseudo-terminal ended. Check the clock&apos;s adapter and its cable, then press Open.</source>
        <translation>Das Gerät ist verschwunden: Sein Adapter wurde abgezogen, oder das Programm am anderen Ende eines Pseudo-Terminals wurde beendet. Prüfen Sie den Adapter der Uhr und sein Kabel und klicken Sie dann auf Öffnen.</translation>
    </message>
</context>
<context>
    <name>zorvex::HistoryHook</name>
    <message>
        <source>Sensor &amp;history...</source>
        <translation>Sensorverlau&amp;f...</translation>
    </message>
    <message>
        <source>&amp;Record measurements</source>
        <translation>Messwerte auf&amp;zeichnen</translation>
    </message>
    <message>
        <source>Sensor history</source>
        <translation>Sensorverlauf</translation>
    </message>
</context>
<context>
    <name>zorvex::HistoryRecorder</name>
    <message>
        <source>Measurements cannot be written into the sensor history %1 (%2). Recording goes on as soon as a write succeeds.</source>
        <translation>Messwerte können nicht in den Sensorverlauf %1 geschrieben werden (%2). Die Aufzeichnung geht weiter, sobald ein Schreiben gelingt.</translation>
    </message>
</context>
<context>
    <name>zorvex::HistoryStore</name>
    <message>
        <source>The sensor history %1 %2 and cannot be moved aside; measurements are not recorded.</source>
        <translation>Der Sensorverlauf %1 %2 und kann nicht beiseitegelegt werden; Messwerte werden nicht aufgezeichnet.</translation>
    </message>
    <message>
        <source>The sensor history %1 %2. It was moved to %3 and a new one was started.</source>
        <translation>Der Sensorverlauf %1 %2. Er wurde nach %3 verschoben und ein neuer angelegt.</translation>
    </message>
    <message>
        <source>There is no sensor history at %1 yet.</source>
        <translation>Unter %1 gibt es noch keinen Sensorverlauf.</translation>
    </message>
    <message>
        <source>The folder %1 cannot be created; measurements are not recorded.</source>
        <translation>Der Ordner %1 kann nicht angelegt werden; Messwerte werden nicht aufgezeichnet.</translation>
    </message>
    <message>
        <source>The sensor history %1 is not an SQLite database.</source>
        <translation>Der Sensorverlauf %1 ist keine SQLite-Datenbank.</translation>
    </message>
    <message>
        <source>is not an SQLite database</source>
        <translation>ist keine SQLite-Datenbank</translation>
    </message>
    <message>
        <source>The sensor history %1 cannot be opened (%2); measurements are not recorded.</source>
        <translation>Der Sensorverlauf %1 kann nicht geöffnet werden (%2); Messwerte werden nicht aufgezeichnet.</translation>
    </message>
    <message>
        <source>is damaged (%1)</source>
        <translation>ist beschädigt (%1)</translation>
    </message>
    <message>
        <source>The sensor history %1 cannot be read (%2).</source>
        <translation>Der Sensorverlauf %1 kann nicht gelesen werden (%2).</translation>
    </message>
    <message>
        <source>The sensor history %1 was written by a newer version of the panel (schema %2, this one knows %3). It is shown for reading only; measurements are not recorded.</source>
        <translation>Der Sensorverlauf %1 wurde von einer neueren Version des Bedienprogramms geschrieben (Schema %2, diese kennt %3). Er wird nur zum Lesen angezeigt; Messwerte werden nicht aufgezeichnet.</translation>
    </message>
    <message>
        <source>The sensor history %1 cannot be written (%2); measurements are not recorded.</source>
        <translation>Der Sensorverlauf %1 kann nicht beschrieben werden (%2); Messwerte werden nicht aufgezeichnet.</translation>
    </message>
    <message>
        <source>The sensor history %1 cannot be used (%2).</source>
        <translation>Der Sensorverlauf %1 kann nicht verwendet werden (%2).</translation>
    </message>
</context>
<context>
    <name>zorvex::HistoryWindow</name>
    <message>
        <source>%1, %2 to %3, %4</source>
        <translation>%1, %2 bis %3, %4</translation>
    </message>
    <message>
        <source>Zorvex clock</source>
        <translation>Zorvex-Uhr</translation>
    </message>
    <message>
        <source>Point at a chart to read its values; drag to choose a range, the wheel zooms, a drag with the right button pans.</source>
        <translation>Zeigen Sie auf ein Diagramm, um seine Werte abzulesen; Ziehen wählt einen Bereich, das Mausrad zoomt, Ziehen mit der rechten Taste verschiebt.</translation>
    </message>
    <message>
        <source>Light (the sensor&apos;s raw level, 0 to 255)</source>
        <translation>Licht (Rohwert des Sensors, 0 bis 255)</translation>
    </message>
    <message>
        <source>Humidity (%)</source>
        <translation>Luftfeuchtigkeit (%)</translation>
    </message>
    <message>
        <source>Air pressure (hPa)</source>
        <translation>Luftdruck (hPa)</translation>
    </message>
    <message>
        <source>Last hour</source>
        <translation>Letzte Stunde</translation>
    </message>
    <message>
        <source>24 hours</source>
        <translation>24 Stunden</translation>
    </message>
    <message>
        <source>7 days</source>
        <translation>7 Tage</translation>
    </message>
    <message>
        <source>30 days</source>
        <translation>30 Tage</translation>
    </message>
    <message>
        <source>Year</source>
        <translation>Jahr</translation>
    </message>
    <message>
        <source>Everything</source>
        <translation>Alles</translation>
    </message>
    <message>
        <source>Chosen</source>
        <translation>Auswahl</translation>
    </message>
    <message>
        <source>Sensor history</source>
        <translation>Sensorverlauf</translation>
    </message>
    <message>
        <source>Export CSV...</source>
        <translation>CSV exportieren...</translation>
    </message>
    <message>
        <source>Export PNG...</source>
        <translation>PNG exportieren...</translation>
    </message>
    <message>
        <source>Cancel export</source>
        <translation>Export abbrechen</translation>
    </message>
    <message>
        <source>No measurements recorded yet.</source>
        <translation>Noch keine Messwerte aufgezeichnet.</translation>
    </message>
    <message>
        <source>No measurements in this range.</source>
        <translation>Keine Messwerte in diesem Bereich.</translation>
    </message>
    <message>
        <source>Times in local time, %1; the CSV export writes them in UTC.</source>
        <translation>Zeiten in Ortszeit, %1; der CSV-Export schreibt sie in UTC.</translation>
    </message>
    <message>
        <source>%1   no measurement here</source>
        <translation>%1   hier kein Messwert</translation>
    </message>
    <message>
        <source>%1   Light %2   Temperature %3   Humidity %4   Air pressure %5</source>
        <translation>%1   Licht %2   Temperatur %3   Luftfeuchtigkeit %4   Luftdruck %5</translation>
    </message>
    <message>
        <source> of 255</source>
        <translation> von 255</translation>
    </message>
    <message>
        <source>Exporting to %1...</source>
        <translation>Export nach %1...</translation>
    </message>
    <message>
        <source>%1 rows written to %2</source>
        <translation>%1 Zeilen nach %2 geschrieben</translation>
    </message>
    <message>
        <source>The export to %1 was cancelled.</source>
        <translation>Der Export nach %1 wurde abgebrochen.</translation>
    </message>
    <message>
        <source>The export to %1 failed.</source>
        <translation>Der Export nach %1 ist fehlgeschlagen.</translation>
    </message>
    <message>
        <source>Export CSV (times in UTC)</source>
        <translation>CSV exportieren (Zeiten in UTC)</translation>
    </message>
    <message>
        <source>CSV files (*.csv)</source>
        <translation>CSV-Dateien (*.csv)</translation>
    </message>
    <message>
        <source>Export PNG</source>
        <translation>PNG exportieren</translation>
    </message>
    <message>
        <source>PNG images (*.png)</source>
        <translation>PNG-Bilder (*.png)</translation>
    </message>
    <message>
        <source>The image could not be written to %1.</source>
        <translation>Das Bild konnte nicht nach %1 geschrieben werden.</translation>
    </message>
    <message>
        <source>Temperature (°C)</source>
        <translation>Temperatur (°C)</translation>
    </message>
</context>
<context>
    <name>zorvex::SetupDialog</name>
    <message>
        <source>Setup</source>
        <translation>Einrichtung</translation>
    </message>
    <message>
        <source> Settings </source>
        <translation> Einstellungen </translation>
    </message>
    <message>
        <source>Port</source>
        <translation>Schnittstelle</translation>
    </message>
    <message>
        <source>Baud rate</source>
        <translation>Baudrate</translation>
    </message>
    <message>
        <source>Data bits</source>
        <translation>Datenbits</translation>
    </message>
    <message>
        <source>Stop bits</source>
        <translation>Stoppbits</translation>
    </message>
    <message>
        <source>Parity</source>
        <translation>Parität</translation>
    </message>
    <message>
        <source>Flow control</source>
        <translation>Flusssteuerung</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>A port on another computer: rfc2217://HOST:PORT sets the line as chosen here;
tcp://HOST:PORT keeps the server&apos;s settings.</source>
        <translation>Eine Schnittstelle auf einem anderen Computer: rfc2217://HOST:PORT stellt die Leitung wie hier gewählt ein;
tcp://HOST:PORT behält die Einstellungen des Servers.</translation>
    </message>
    <message>
        <source>None</source>
        <translation>Keine</translation>
    </message>
    <message>
        <source>Odd</source>
        <translation>Ungerade</translation>
    </message>
    <message>
        <source>Even</source>
        <translation>Gerade</translation>
    </message>
    <message>
        <source>Mark</source>
        <translation>Markierung</translation>
    </message>
    <message>
        <source>Space</source>
        <translation>Leerzeichen</translation>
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
        <translation>Benutzerdefiniert</translation>
    </message>
</context>
<context>
    <name>zorvex::TFileDialog</name>
    <message>
        <source>Zorvex clock IR history *.his|*.his|All Files *.*|*.*</source>
        <translation>Zorvex-Uhr IR-Verlauf *.his|*.his|Alle Dateien *.*|*.*</translation>
    </message>
    <message>
        <source>Save IR command history</source>
        <translation>IR-Befehlsverlauf speichern</translation>
    </message>
    <message>
        <source>Zorvex clock parameters *.par|*.par|All Files *.*|*.*</source>
        <translation>Zorvex-Uhr Parameter *.par|*.par|Alle Dateien *.*|*.*</translation>
    </message>
    <message>
        <source>Save parameters</source>
        <translation>Parameter speichern</translation>
    </message>
    <message>
        <source>Open parameters</source>
        <translation>Parameter öffnen</translation>
    </message>
    <message>
        <source>Zorvex clock alarms *.alm|*.alm|All Files *.*|*.*</source>
        <translation>Zorvex-Uhr Weckzeiten *.alm|*.alm|Alle Dateien *.*|*.*</translation>
    </message>
    <message>
        <source>Open alarms</source>
        <translation>Weckzeiten öffnen</translation>
    </message>
    <message>
        <source>Save alarms</source>
        <translation>Weckzeiten speichern</translation>
    </message>
</context>
<context>
    <name>zorvex::TForm1</name>
    <message>
        <source>Date and time from Zorvex Clock:</source>
        <translation>Datum und Uhrzeit der Zorvex-Uhr:</translation>
    </message>
    <message>
        <source>Date and time from Computer:</source>
        <translation>Datum und Uhrzeit des Computers:</translation>
    </message>
    <message>
        <source>Time invalid</source>
        <translation>Uhrzeit ungültig</translation>
    </message>
    <message>
        <source>Auto standby time [sec]:</source>
        <translation>Standby-Zeit [s]:</translation>
    </message>
    <message>
        <source>Form</source>
        <translation>Von</translation>
    </message>
    <message>
        <source>To</source>
        <translation>Bis</translation>
    </message>
    <message>
        <source>Run mode:</source>
        <translation>Betrieb:</translation>
    </message>
    <message>
        <source>Sleep mode:</source>
        <translation>Schlafmodus:</translation>
    </message>
    <message>
        <source>Deep Sleep mode:</source>
        <translation>Tiefschlaf:</translation>
    </message>
    <message>
        <source>Pulse width:</source>
        <translation>Pulsbreite:</translation>
    </message>
    <message>
        <source>Period:</source>
        <translation>Periode:</translation>
    </message>
    <message>
        <source>Address of clock:</source>
        <translation>Adresse der Uhr:</translation>
    </message>
    <message>
        <source>Address:</source>
        <translation>Adresse:</translation>
    </message>
    <message>
        <source>Commad:</source>
        <translation>Befehl:</translation>
    </message>
    <message>
        <source>Execute RC5 packet:</source>
        <translation>RC5-Paket ausführen:</translation>
    </message>
    <message>
        <source>Received packet history:</source>
        <translation>Empfangene Pakete:</translation>
    </message>
    <message>
        <source>Remaining time [sec]</source>
        <translation>Restzeit [s]</translation>
    </message>
    <message>
        <source>On time:</source>
        <translation>Einschaltdauer:</translation>
    </message>
    <message>
        <source>Remaining time:</source>
        <translation>Restzeit:</translation>
    </message>
    <message>
        <source>On time for IR commands:</source>
        <translation>Einschaltdauer per IR:</translation>
    </message>
    <message>
        <source>Year:</source>
        <translation>Jahr:</translation>
    </message>
    <message>
        <source>Month:</source>
        <translation>Monat:</translation>
    </message>
    <message>
        <source>Day:</source>
        <translation>Tag:</translation>
    </message>
    <message>
        <source>Day of week:</source>
        <translation>Wochentag:</translation>
    </message>
    <message>
        <source>Hour:</source>
        <translation>Stunde:</translation>
    </message>
    <message>
        <source>Minute:</source>
        <translation>Minute:</translation>
    </message>
    <message>
        <source>Number of successfull synchronizations:</source>
        <translation>Anzahl erfolgreicher Synchronisationen:</translation>
    </message>
    <message>
        <source>Light:</source>
        <translation>Licht:</translation>
    </message>
    <message>
        <source>Temperature:</source>
        <translation>Temperatur:</translation>
    </message>
    <message>
        <source>Humidity:</source>
        <translation>Feuchte:</translation>
    </message>
    <message>
        <source>Air pressure:</source>
        <translation>Luftdruck:</translation>
    </message>
    <message>
        <source>Offsets:</source>
        <translation>Korrekturen:</translation>
    </message>
    <message>
        <source>Not connected</source>
        <translation>Nicht verbunden</translation>
    </message>
    <message>
        <source>Press open to connect to the clock</source>
        <translation>„Öffnen“ verbindet mit der Uhr</translation>
    </message>
    <message>
        <source>Version not read</source>
        <translation>Version nicht gelesen</translation>
    </message>
    <message>
        <source>&amp;File</source>
        <translation>&amp;Datei</translation>
    </message>
    <message>
        <source>&amp;Load Alarms</source>
        <translation>Weckzeiten &amp;laden</translation>
    </message>
    <message>
        <source>&amp;Save Alarms</source>
        <translation>Weckzeiten &amp;speichern</translation>
    </message>
    <message>
        <source>Load &amp;parameters</source>
        <translation>&amp;Parameter laden</translation>
    </message>
    <message>
        <source>Save pa&amp;rameters</source>
        <translation>Pa&amp;rameter speichern</translation>
    </message>
    <message>
        <source>Save IR command &amp;history</source>
        <translation>IR-Befehls&amp;verlauf speichern</translation>
    </message>
    <message>
        <source>&amp;Exit</source>
        <translation>&amp;Beenden</translation>
    </message>
    <message>
        <source>&amp;View</source>
        <translation>&amp;Ansicht</translation>
    </message>
    <message>
        <source>&amp;Date Time</source>
        <translation>&amp;Datum/Uhrzeit</translation>
    </message>
    <message>
        <source>&amp;Alarms I</source>
        <translation>&amp;Weckzeiten I</translation>
    </message>
    <message>
        <source>A&amp;larms II</source>
        <translation>W&amp;eckzeiten II</translation>
    </message>
    <message>
        <source>&amp;Mode</source>
        <translation>&amp;Modus</translation>
    </message>
    <message>
        <source>&amp;PWM parameters</source>
        <translation>&amp;PWM-Parameter</translation>
    </message>
    <message>
        <source>&amp;Infra RC5 commands</source>
        <translation>&amp;Infrarot-RC5-Befehle</translation>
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
        <translation>Me&amp;sswerte</translation>
    </message>
    <message>
        <source>R&amp;efresh</source>
        <translation>A&amp;ktualisieren</translation>
    </message>
    <message>
        <source>&amp;Settings</source>
        <translation>&amp;Einstellungen</translation>
    </message>
    <message>
        <source>&amp;Communication</source>
        <translation>&amp;Kommunikation...</translation>
    </message>
    <message>
        <source>&amp;Save settings</source>
        <translation>Einstellungen &amp;speichern</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>&amp;Hilfe</translation>
    </message>
    <message>
        <source>&amp;About...</source>
        <translation>&amp;Über...</translation>
    </message>
    <message>
        <source>About &amp;Qt...</source>
        <translation>Über &amp;Qt...</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Öffnen</translation>
    </message>
    <message>
        <source>Exit</source>
        <translation>Beenden</translation>
    </message>
    <message>
        <source>Date - Time</source>
        <translation>Datum - Zeit</translation>
    </message>
    <message>
        <source>Alarms I</source>
        <translation>Weckzeiten I</translation>
    </message>
    <message>
        <source>Alarms II</source>
        <translation>Weckzeiten II</translation>
    </message>
    <message>
        <source>Mode</source>
        <translation>Modus</translation>
    </message>
    <message>
        <source>PWM parameters</source>
        <translation>PWM-Parameter</translation>
    </message>
    <message>
        <source>Infra RC5 commands</source>
        <translation>RC5-Infrarot</translation>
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
        <translation>DCF77-Empfang</translation>
    </message>
    <message>
        <source>Measurements</source>
        <translation>Messwerte</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Trennen</translation>
    </message>
    <message>
        <source>About Zorvex Clock</source>
        <translation>Über Zorvex Clock</translation>
    </message>
    <message>
        <source>&lt;h3&gt;Zorvex Clock %1&lt;/h3&gt;&lt;p&gt;The control panel of the Zorvex rotating-LED clock: its time, alarms, modes, coil drive, relay, infrared and sensors over one serial port, and the sensors&apos; history.&lt;/p&gt;&lt;p&gt;Copyright 2026-2027 The Zorvex Clock developers.&lt;/p&gt;&lt;p&gt;This program is free software: you can redistribute it and/or modify it under the terms of the GNU General Public License as published by the Free Software Foundation, either version 3 of the License, or (at your option) any later version. It comes with ABSOLUTELY NO WARRANTY.&lt;/p&gt;</source>
        <translation>&lt;h3&gt;Zorvex Clock %1&lt;/h3&gt;&lt;p&gt;Das Bedienprogramm der Zorvex-Uhr mit rotierenden LEDs: Uhrzeit, Weckzeiten, Modi, Spulenansteuerung, Relais, Infrarot und Sensoren über eine serielle Schnittstelle, dazu der Verlauf der Sensorwerte.&lt;/p&gt;&lt;p&gt;Copyright 2026-2027 Die Entwickler der Zorvex Clock.&lt;/p&gt;&lt;p&gt;Dieses Programm ist freie Software: Sie können es unter den Bedingungen der GNU General Public License, wie von der Free Software Foundation veröffentlicht, weitergeben und/oder verändern, entweder gemäß Version 3 der Lizenz oder (nach Ihrer Wahl) jeder späteren Version. Es wird OHNE JEDE GEWÄHRLEISTUNG bereitgestellt.&lt;/p&gt;</translation>
    </message>
    <message>
        <source>Send</source>
        <translation>Senden</translation>
    </message>
    <message>
        <source>Alm:</source>
        <translation>Nr.:</translation>
    </message>
    <message>
        <source>Enable:</source>
        <translation>Aktiv:</translation>
    </message>
    <message>
        <source>On days of week:</source>
        <translation>An Wochentagen:</translation>
    </message>
    <message>
        <source>Alarm time:</source>
        <translation>Weckzeit:</translation>
    </message>
    <message>
        <source>Ignore hour</source>
        <translation>Jede Std.</translation>
    </message>
    <message>
        <source>Zorvex </source>
        <translation>Zorvex </translation>
    </message>
    <message>
        <source>On</source>
        <translation>Ein</translation>
    </message>
    <message>
        <source>Off</source>
        <translation>Aus</translation>
    </message>
    <message>
        <source>Sound</source>
        <translation>Ton</translation>
    </message>
    <message>
        <source>On time min. / Sound count</source>
        <translation>Dauer min. / Anz. Töne</translation>
    </message>
    <message>
        <source>Reread alarms</source>
        <translation>Neu lesen</translation>
    </message>
    <message>
        <source>Disable all alarms</source>
        <translation>Alle ausschalten</translation>
    </message>
    <message>
        <source>Clear alarm sound</source>
        <translation>Weckton aus</translation>
    </message>
    <message>
        <source>Send all alarms</source>
        <translation>Alle senden</translation>
    </message>
    <message>
        <source>Not avaible on Zorvex Clock&apos;s base built with 16F628(A) or 16F648A.</source>
        <translation>Nicht verfügbar bei einer Zorvex-Uhr, deren Basis mit einem 16F628(A) oder 16F648A gebaut ist.</translation>
    </message>
    <message>
        <source>Send Date</source>
        <translation>Datum senden</translation>
    </message>
    <message>
        <source>Send Time</source>
        <translation>Zeit senden</translation>
    </message>
    <message>
        <source>Clear seconds</source>
        <translation>Sekunden auf 0</translation>
    </message>
    <message>
        <source>Refresh time</source>
        <translation>Uhrzeit aktualisieren</translation>
    </message>
    <message>
        <source>Connected</source>
        <translation>Verbunden</translation>
    </message>
    <message>
        <source>DCF77 decoding state:</source>
        <translation>DCF77-Dekodierstatus:</translation>
    </message>
    <message>
        <source>Wait for synchron</source>
        <translation>Warte auf Synchronisation</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Fehler</translation>
    </message>
    <message>
        <source>Parity error</source>
        <translation>Paritätsfehler</translation>
    </message>
    <message>
        <source>Data ready</source>
        <translation>Daten bereit</translation>
    </message>
    <message>
        <source>Last decoded time used CEST=UTC+2</source>
        <translation>Letzte dekodierte Zeit war MESZ=UTC+2</translation>
    </message>
    <message>
        <source>Disabled</source>
        <translation>Ausgeschaltet</translation>
    </message>
    <message>
        <source>Get state</source>
        <translation>Status lesen</translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>Löschen</translation>
    </message>
    <message>
        <source>DCF77 decoded:</source>
        <translation>DCF77 dekodiert:</translation>
    </message>
    <message>
        <source>File read error </source>
        <translation>Fehler beim Lesen der Datei </translation>
    </message>
    <message>
        <source>File save error </source>
        <translation>Fehler beim Speichern der Datei </translation>
    </message>
    <message>
        <source>Set clock &amp;time on connect</source>
        <translation>Uhrzeit beim Verbinden s&amp;tellen</translation>
    </message>
    <message>
        <source>Reconnect &amp;automatically</source>
        <translation>&amp;Automatisch neu verbinden</translation>
    </message>
    <message>
        <source>&amp;Traffic monitor...</source>
        <translation>Daten&amp;verkehr...</translation>
    </message>
    <message>
        <source>Waiting for </source>
        <translation>Warte auf </translation>
    </message>
    <message>
        <source>Port lost at %1, back at %2</source>
        <translation>Schnittstelle um %1 verloren, um %2 wieder da</translation>
    </message>
    <message>
        <source>Auto standby</source>
        <translation>Automatischer Standby</translation>
    </message>
    <message>
        <source>Wake up in Run mode</source>
        <translation>Im Betriebsmodus aufwachen</translation>
    </message>
    <message>
        <source>No coil drive in Sleep mode</source>
        <translation>Spule aus im Schlafmodus</translation>
    </message>
    <message>
        <source>Reread time at midnight</source>
        <translation>Zeit um Mitternacht neu lesen</translation>
    </message>
    <message>
        <source>DCF77 synchronization</source>
        <translation>DCF77-Synchronisation</translation>
    </message>
    <message>
        <source>Zorvex&apos;s time synchronization</source>
        <translation>Zeitabgleich durch Zorvex</translation>
    </message>
    <message>
        <source>Sound at hour change</source>
        <translation>Ton zur vollen Stunde</translation>
    </message>
    <message>
        <source>Sound mode</source>
        <translation>Tonmodus</translation>
    </message>
    <message>
        <source>Send mode</source>
        <translation>Modus senden</translation>
    </message>
    <message>
        <source>Send </source>
        <translation>Senden</translation>
    </message>
    <message>
        <source>Sound generated</source>
        <translation>Stundenton</translation>
    </message>
    <message>
        <source>Send times</source>
        <translation>Zeiten senden</translation>
    </message>
    <message>
        <source>Current setting:</source>
        <translation>Aktuell:</translation>
    </message>
    <message>
        <source>Dafault</source>
        <translation>Standard</translation>
    </message>
    <message>
        <source>Zorvex commands:</source>
        <translation>Zorvex-Befehle:</translation>
    </message>
    <message>
        <source>Start</source>
        <translation>Start</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Stopp</translation>
    </message>
    <message>
        <source>In Deep Sleep mode</source>
        <translation>Im Tiefschlafmodus</translation>
    </message>
    <message>
        <source>In StandBy mode</source>
        <translation>Im Standby-Modus</translation>
    </message>
    <message>
        <source>In Sleep mode</source>
        <translation>Im Schlafmodus</translation>
    </message>
    <message>
        <source>High power on coil</source>
        <translation>Hohe Spulenleistung</translation>
    </message>
    <message>
        <source>Index LED on</source>
        <translation>Index-LED an</translation>
    </message>
    <message>
        <source>Last received RC5 packet:</source>
        <translation>Zuletzt empfangenes RC5-Paket:</translation>
    </message>
    <message>
        <source>Add 0x80 to set toggle bit</source>
        <translation>+0x80 setzt das Toggle-Bit</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Speichern</translation>
    </message>
    <message>
        <source>Relais is on</source>
        <translation>Relais ist an</translation>
    </message>
    <message>
        <source>[minute]</source>
        <translation>[Minuten]</translation>
    </message>
    <message>
        <source>Turn On</source>
        <translation>Einschalten</translation>
    </message>
    <message>
        <source>Turn Off</source>
        <translation>Ausschalten</translation>
    </message>
    <message>
        <source>Zorvex in deap sleep mode</source>
        <translation>Zorvex im Tiefschlaf</translation>
    </message>
    <message>
        <source>Zorvex in sleep mode</source>
        <translation>Zorvex im Schlafmodus</translation>
    </message>
    <message>
        <source>Zorvex in run mode</source>
        <translation>Zorvex in Betrieb</translation>
    </message>
    <message>
        <source>Time is invalid</source>
        <translation>Uhrzeit ungültig</translation>
    </message>
    <message>
        <source>Time is valid</source>
        <translation>Uhrzeit gültig</translation>
    </message>
    <message>
        <source>Relais is off</source>
        <translation>Relais ist aus</translation>
    </message>
</context>
<context>
    <name>zorvex::TrafficWindow</name>
    <message>
        <source>Traffic monitor</source>
        <translation>Datenverkehr</translation>
    </message>
    <message>
        <source>Hide poll cycle</source>
        <translation>Abfragezyklus ausblenden</translation>
    </message>
    <message>
        <source>Hex</source>
        <translation>Hex</translation>
    </message>
    <message>
        <source>Pause</source>
        <translation>Anhalten</translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>Leeren</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>Kopieren</translation>
    </message>
    <message>
        <source>Save...</source>
        <translation>Speichern...</translation>
    </message>
    <message>
        <source>Save traffic shown, without the poll cycle</source>
        <translation>Angezeigten Datenverkehr ohne Abfragezyklus speichern</translation>
    </message>
    <message>
        <source>Save traffic</source>
        <translation>Datenverkehr speichern</translation>
    </message>
    <message>
        <source>Text files (*.txt);;All files (*)</source>
        <translation>Textdateien (*.txt);;Alle Dateien (*)</translation>
    </message>
    <message>
        <source>Could not write %1</source>
        <translation>%1 konnte nicht geschrieben werden</translation>
    </message>
</context>
</TS>
