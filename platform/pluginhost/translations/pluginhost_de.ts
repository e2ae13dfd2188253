<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>SettingsPage</name>
    <message>
        <source>(nothing)</source>
        <translation>(nichts)</translation>
    </message>
    <message>
        <source>%1 (expected a list)</source>
        <translation>%1 (Liste erwartet)</translation>
    </message>
    <message>
        <source>(none)</source>
        <translation>(keine)</translation>
    </message>
    <message>
        <source>%1; second list: %2</source>
        <translation>%1; zweite Liste: %2</translation>
    </message>
    <message>
        <source>%1 (expected two lists)</source>
        <translation>%1 (zwei Listen erwartet)</translation>
    </message>
    <message>
        <source>(no time)</source>
        <translation>(keine Zeit)</translation>
    </message>
    <message>
        <source>Backup database</source>
        <translation>Sicherungsdatenbank</translation>
    </message>
    <message>
        <source>Disk database</source>
        <translation>Festplattendatenbank</translation>
    </message>
    <message>
        <source>Database of type %1 (unknown)</source>
        <translation>Datenbank des Typs %1 (unbekannt)</translation>
    </message>
    <message>
        <source>stored: %1</source>
        <translation>gespeichert: %1</translation>
    </message>
    <message>
        <source>%1 (over %2)</source>
        <translation>%1 (über %2)</translation>
    </message>
    <message>
        <source>%1 (under %2)</source>
        <translation>%1 (unter %2)</translation>
    </message>
    <message>
        <source>%1 (unknown)</source>
        <translation>%1 (unbekannt)</translation>
    </message>
    <message>
        <source>%1 (expected true or false)</source>
        <translation>%1 (true oder false erwartet)</translation>
    </message>
    <message>
        <source>%1 (expected a whole number)</source>
        <translation>%1 (ganze Zahl erwartet)</translation>
    </message>
    <message>
        <source>Client settings %1 — %2</source>
        <translation>Client-Einstellungen %1 — %2</translation>
    </message>
    <message>
        <source>Not stored: %1</source>
        <translation>Nicht gespeichert: %1</translation>
    </message>
    <message>
        <source>Display and trees</source>
        <translation>Anzeige und Bäume</translation>
    </message>
    <message>
        <source>Show all camera information</source>
        <translation>Alle Kamerainformationen zeigen</translation>
    </message>
    <message>
        <source>Show camera name</source>
        <translation>Kameranamen zeigen</translation>
    </message>
    <message>
        <source>Show server time</source>
        <translation>Serverzeit zeigen</translation>
    </message>
    <message>
        <source>Warn of insufficient server memory</source>
        <translation>Vor zu wenig Serverspeicher warnen</translation>
    </message>
    <message>
        <source>Show eMap tree</source>
        <translation>eMap-Baum zeigen</translation>
    </message>
    <message>
        <source>Show web page tree</source>
        <translation>Webseitenbaum zeigen</translation>
    </message>
    <message>
        <source>Expand logic tree</source>
        <translation>Logischen Baum aufklappen</translation>
    </message>
    <message>
        <source>Always switch to alarm tab</source>
        <translation>Immer zum Alarm-Reiter wechseln</translation>
    </message>
    <message>
        <source>Fisheye quick move step</source>
        <translation>Schrittweite der Fisheye-Schnellbewegung</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>Sprache</translation>
    </message>
    <message>
        <source>Chinese, PRC (0)</source>
        <translation>Chinesisch, VR China (0)</translation>
    </message>
    <message>
        <source>Chinese, Taiwan (25)</source>
        <translation>Chinesisch, Taiwan (25)</translation>
    </message>
    <message>
        <source>Czech (28)</source>
        <translation>Tschechisch (28)</translation>
    </message>
    <message>
        <source>English (31)</source>
        <translation>Englisch (31)</translation>
    </message>
    <message>
        <source>French (37)</source>
        <translation>Französisch (37)</translation>
    </message>
    <message>
        <source>German (42)</source>
        <translation>Deutsch (42)</translation>
    </message>
    <message>
        <source>Italian (58)</source>
        <translation>Italienisch (58)</translation>
    </message>
    <message>
        <source>Japanese (59)</source>
        <translation>Japanisch (59)</translation>
    </message>
    <message>
        <source>Persian (89)</source>
        <translation>Persisch (89)</translation>
    </message>
    <message>
        <source>Portuguese (91)</source>
        <translation>Portugiesisch (91)</translation>
    </message>
    <message>
        <source>Russian (96)</source>
        <translation>Russisch (96)</translation>
    </message>
    <message>
        <source>Spanish (111)</source>
        <translation>Spanisch (111)</translation>
    </message>
    <message>
        <source>Stream through the relay</source>
        <translation>Über das Relais streamen</translation>
    </message>
    <message>
        <source>Video cells</source>
        <translation>Videozellen</translation>
    </message>
    <message>
        <source>Resample type</source>
        <translation>Skalierungsart</translation>
    </message>
    <message>
        <source>Hardware acceleration</source>
        <translation>Hardwarebeschleunigung</translation>
    </message>
    <message>
        <source>No-data cover delay</source>
        <translation>Verzögerung der Kein-Bild-Abdeckung</translation>
    </message>
    <message>
        <source>Fit ratio</source>
        <translation>Seitenverhältnis anpassen</translation>
    </message>
    <message>
        <source>Show VCA rules</source>
        <translation>VCA-Regeln zeigen</translation>
    </message>
    <message>
        <source>Show motion windows</source>
        <translation>Bewegungsfenster zeigen</translation>
    </message>
    <message>
        <source>Show rule names</source>
        <translation>Regelnamen zeigen</translation>
    </message>
    <message>
        <source>Show cell motion</source>
        <translation>Zellenbewegung zeigen</translation>
    </message>
    <message>
        <source>Show tracking blocks</source>
        <translation>Verfolgungsblöcke zeigen</translation>
    </message>
    <message>
        <source>Show exclusive areas</source>
        <translation>Ausschlussbereiche zeigen</translation>
    </message>
    <message>
        <source>Show human detection areas</source>
        <translation>Personenerkennungsbereiche zeigen</translation>
    </message>
    <message>
        <source>Show position</source>
        <translation>Position zeigen</translation>
    </message>
    <message>
        <source>Show POS transactions</source>
        <translation>POS-Transaktionen zeigen</translation>
    </message>
    <message>
        <source>Show external data</source>
        <translation>Externe Daten zeigen</translation>
    </message>
    <message>
        <source>External data on screen</source>
        <translation>Externe Daten auf dem Bildschirm</translation>
    </message>
    <message>
        <source>External data overlay timeout</source>
        <translation>Zeitlimit der Einblendung externer Daten</translation>
    </message>
    <message>
        <source>Overlay items</source>
        <translation>Einblendungen</translation>
    </message>
    <message>
        <source>Other display entries</source>
        <translation>Weitere Anzeigeeinträge</translation>
    </message>
    <message>
        <source>Audio</source>
        <translation>Ton</translation>
    </message>
    <message>
        <source>Microphone volume</source>
        <translation>Mikrofonlautstärke</translation>
    </message>
    <message>
        <source>Microphone muted</source>
        <translation>Mikrofon stumm</translation>
    </message>
    <message>
        <source>Output volume</source>
        <translation>Ausgabelautstärke</translation>
    </message>
    <message>
        <source>Output muted</source>
        <translation>Ausgabe stumm</translation>
    </message>
    <message>
        <source>Export and snapshots</source>
        <translation>Export und Schnappschüsse</translation>
    </message>
    <message>
        <source>Export folder</source>
        <translation>Exportordner</translation>
    </message>
    <message>
        <source>Export format</source>
        <translation>Exportformat</translation>
    </message>
    <message>
        <source>Snapshot format</source>
        <translation>Schnappschussformat</translation>
    </message>
    <message>
        <source>JPG (JPEG picture)</source>
        <translation>JPG (JPEG-Bild)</translation>
    </message>
    <message>
        <source>PNG (lossless picture)</source>
        <translation>PNG (verlustfreies Bild)</translation>
    </message>
    <message>
        <source>BMP (bitmap)</source>
        <translation>BMP (Bitmap)</translation>
    </message>
    <message>
        <source>Export before an alarm</source>
        <translation>Export vor einem Alarm</translation>
    </message>
    <message>
        <source>min</source>
        <translation>Min.</translation>
    </message>
    <message>
        <source>Export after an alarm</source>
        <translation>Export nach einem Alarm</translation>
    </message>
    <message>
        <source>Export without the standalone player</source>
        <translation>Ohne den eigenständigen Player exportieren</translation>
    </message>
    <message>
        <source>Camera image source</source>
        <translation>Quelle der Kamerabilder</translation>
    </message>
    <message>
        <source>VCA report folder</source>
        <translation>Ordner der VCA-Berichte</translation>
    </message>
    <message>
        <source>Alarm notifications</source>
        <translation>Alarmbenachrichtigungen</translation>
    </message>
    <message>
        <source>Show alarm notifications</source>
        <translation>Alarmbenachrichtigungen zeigen</translation>
    </message>
    <message>
        <source>Show them again automatically</source>
        <translation>Automatisch wieder zeigen</translation>
    </message>
    <message>
        <source>Show again after</source>
        <translation>Wieder zeigen nach</translation>
    </message>
    <message>
        <source>Hidden until</source>
        <translation>Verborgen bis</translation>
    </message>
    <message>
        <source>Suppressed alarms (last station)</source>
        <translation>Unterdrückte Alarme (letzte Station)</translation>
    </message>
    <message>
        <source>Alarm search and charts</source>
        <translation>Alarmsuche und Diagramme</translation>
    </message>
    <message>
        <source>Alarm search results</source>
        <translation>Ergebnisse der Alarmsuche</translation>
    </message>
    <message>
        <source>As a list</source>
        <translation>Als Liste</translation>
    </message>
    <message>
        <source>As thumbnails</source>
        <translation>Als Miniaturen</translation>
    </message>
    <message>
        <source>Group alarm search results</source>
        <translation>Ergebnisse der Alarmsuche gruppieren</translation>
    </message>
    <message>
        <source>TrendMicro event chart</source>
        <translation>TrendMicro-Ereignisdiagramm</translation>
    </message>
    <message>
        <source>Smart VCA event chart</source>
        <translation>Smart-VCA-Ereignisdiagramm</translation>
    </message>
    <message>
        <source>General event chart</source>
        <translation>Allgemeines Ereignisdiagramm</translation>
    </message>
    <message>
        <source>Lumenvault chart</source>
        <translation>Lumenvault-Diagramm</translation>
    </message>
    <message>
        <source>Update the VCA report automatically</source>
        <translation>VCA-Bericht automatisch aktualisieren</translation>
    </message>
    <message>
        <source>Update the VCA report every</source>
        <translation>VCA-Bericht aktualisieren alle</translation>
    </message>
    <message>
        <source>Last login</source>
        <translation>Letzte Anmeldung</translation>
    </message>
    <message>
        <source>Server</source>
        <translation>Server</translation>
    </message>
    <message>
        <source>Port</source>
        <translation>Port</translation>
    </message>
    <message>
        <source>User</source>
        <translation>Benutzer</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>Passwort</translation>
    </message>
    <message>
        <source>Password is hashed</source>
        <translation>Passwort ist ein Hash</translation>
    </message>
    <message>
        <source>Active Directory account</source>
        <translation>Active-Directory-Konto</translation>
    </message>
    <message>
        <source>Local account</source>
        <translation>Lokales Konto</translation>
    </message>
    <message>
        <source>Log in automatically</source>
        <translation>Automatisch anmelden</translation>
    </message>
    <message>
        <source>Local databases</source>
        <translation>Lokale Datenbanken</translation>
    </message>
    <message>
        <source>Databases</source>
        <translation>Datenbanken</translation>
    </message>
    <message>
        <source>Servers</source>
        <translation>Server</translation>
    </message>
    <message>
        <source>NVR installation</source>
        <translation>NVR-Installation</translation>
    </message>
    <message>
        <source>yes</source>
        <translation>ja</translation>
    </message>
    <message>
        <source>no</source>
        <translation>nein</translation>
    </message>
    <message>
        <source>GPS and joystick</source>
        <translation>GPS und Joystick</translation>
    </message>
    <message>
        <source>GPS devices on the map</source>
        <translation>GPS-Geräte auf der Karte</translation>
    </message>
    <message>
        <source>Joystick pan and tilt speed</source>
        <translation>Schwenk- und Neigegeschwindigkeit des Joysticks</translation>
    </message>
    <message>
        <source>%1 ×</source>
        <translation>%1 ×</translation>
    </message>
    <message>
        <source>Client settings</source>
        <translation>Client-Einstellungen</translation>
    </message>
</context>
</TS>
