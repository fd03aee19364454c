<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>Application</name>
    <message>
        <source>The list of earlier matches could not be read, so a new one was started. The old file was kept as %1.</source>
        <translation>Die Liste der bisherigen Matches konnte nicht gelesen werden, deshalb wurde eine neue angelegt. Die alte Datei wurde als %1 aufbewahrt.</translation>
    </message>
    <message>
        <source>Matches cannot be saved in %1, so the matches played now will not be in the list after the program ends. Until then they are listed and reported to the league as usual. To keep them, make that folder writable or free some disk space, then start the program again.</source>
        <translation>In %1 können keine Matches gespeichert werden, daher fehlen die jetzt gespielten Matches nach dem Beenden des Programms in der Liste. Bis dahin werden sie wie gewohnt angezeigt und an die Liga gemeldet. Damit sie erhalten bleiben, mach den Ordner beschreibbar oder schaffe freien Speicherplatz und starte das Programm dann neu.</translation>
    </message>
    <message>
        <source>Match history</source>
        <translation>Match-Verlauf</translation>
    </message>
    <message>
        <source>the disk is full</source>
        <translation>die Festplatte ist voll</translation>
    </message>
    <message>
        <source>the folder cannot be written to</source>
        <translation>in den Ordner kann nicht geschrieben werden</translation>
    </message>
    <message>
        <source>The daily backup of the history could not be written to %1: %2.</source>
        <extracomment>%1 is a folder, %2 the reason (e.g. &quot;the disk is full&quot;)</extracomment>
        <translation>Die tägliche Sicherung des Verlaufs konnte nicht in %1 geschrieben werden: %2.</translation>
    </message>
    <message>
        <source>The history itself is unharmed. The backup is tried again each hour while the program runs: free some disk space or make the folder writable.</source>
        <translation>Der Verlauf selbst ist unversehrt. Solange das Programm läuft, wird die Sicherung stündlich erneut versucht: Schaffe Platz auf der Festplatte oder mache den Ordner beschreibbar.</translation>
    </message>
</context>
<context>
    <name>Autostart</name>
    <message>
        <source>&amp;Start with the desktop</source>
        <translation>Mit dem Desktop &amp;starten</translation>
    </message>
    <message>
        <source>&amp;Start with Windows</source>
        <translation>Mit Windows &amp;starten</translation>
    </message>
</context>
<context>
    <name>ChartWidget</name>
    <message>
        <source>No match in the period shown</source>
        <translation>Kein Match im angezeigten Zeitraum</translation>
    </message>
    <message>
        <source>Win ratio per week (wins of decided games)</source>
        <translation>Winrate pro Woche (Siege in entschiedenen Spielen)</translation>
    </message>
    <message>
        <source>%1%</source>
        <extracomment>A percentage on the chart&apos;s axis.</extracomment>
        <translation>%1 %</translation>
    </message>
    <message>
        <source>week of %1</source>
        <translation>Woche ab %1</translation>
    </message>
    <message>
        <source>Matches per day</source>
        <translation>Matches pro Tag</translation>
    </message>
</context>
<context>
    <name>CommandLine</name>
    <message>
        <source>Follows the log of Dawn of War II - Retribution, lists every Vantor match and reports it to the league.</source>
        <translation>Verfolgt das Log von Dawn of War II - Retribution, listet jedes Vantor-Match auf und meldet es an die Liga.</translation>
    </message>
    <message>
        <source>Follow this game log (warnings.txt).</source>
        <translation>Dieses Spiel-Log verfolgen (warnings.txt).</translation>
    </message>
    <message>
        <source>path</source>
        <extracomment>The value&apos;s name in the help: --log-file &lt;path&gt;.</extracomment>
        <translation>Pfad</translation>
    </message>
    <message>
        <source>Report to this league service (scheme, host and port).</source>
        <translation>An diesen Liga-Dienst melden (Schema, Host und Port).</translation>
    </message>
    <message>
        <source>url</source>
        <extracomment>The value&apos;s name in the help: --league-url &lt;url&gt;.</extracomment>
        <translation>URL</translation>
    </message>
    <message>
        <source>Write the program&apos;s debug lines.</source>
        <translation>Debug-Ausgaben des Programms schreiben.</translation>
    </message>
    <message>
        <source>Start in the tray without showing the window (when there is a tray).</source>
        <translation>Im Infobereich starten, ohne das Fenster anzuzeigen (wenn es einen Infobereich gibt).</translation>
    </message>
    <message>
        <source>Ask the running copy to quit (its reports are kept) and wait until it has ended; starts nothing. Exit code 0: none ran, 2: it has ended, 1: it still runs.</source>
        <translation>Die laufende Instanz bitten, sich zu beenden (ihre Berichte bleiben erhalten), und warten, bis sie beendet ist; startet nichts. Exit-Code 0: keine lief, 2: sie wurde beendet, 1: sie läuft noch.</translation>
    </message>
    <message>
        <source>--league-url was not applied: the running copy keeps the league address it started with. Quit it (File &gt; Exit) and start again with --league-url.</source>
        <translation>--league-url wurde nicht übernommen: Die laufende Instanz behält die Liga-Adresse, mit der sie gestartet wurde. Beende sie (Datei &gt; Beenden) und starte erneut mit --league-url.</translation>
    </message>
    <message>
        <source>--verbose was not applied: the running copy writes its debug lines only when started with --verbose.</source>
        <translation>--verbose wurde nicht übernommen: Die laufende Instanz schreibt Debug-Ausgaben nur, wenn sie mit --verbose gestartet wurde.</translation>
    </message>
</context>
<context>
    <name>DesktopShell</name>
    <message>
        <source>Still running in the tray: matches are listed and reported.</source>
        <translation>Läuft im Infobereich weiter: Matches werden weiterhin aufgelistet und gemeldet.</translation>
    </message>
    <message>
        <source>This build has no league address, so finished matches are listed and their reports kept, not sent. Give the league&apos;s address in File &gt; Settings (it is kept as &quot;leagueUrl&quot; in %1) or start the program with --league-url, and they are sent at the next start.</source>
        <translation>Diese Version wurde ohne Liga-Adresse gebaut, daher werden beendete Matches aufgelistet und ihre Berichte aufbewahrt, aber nicht gesendet. Gib die Adresse der Liga unter Datei &gt; Einstellungen an (sie wird als „leagueUrl“ in %1 gespeichert) oder starte das Programm mit --league-url, dann werden sie beim nächsten Start gesendet.</translation>
    </message>
    <message>
        <source>No league address yet: reports are kept until one is set</source>
        <translation>Noch keine Liga-Adresse: Berichte warten, bis eine gesetzt ist</translation>
    </message>
    <message>
        <source>&amp;Settings...</source>
        <translation>Ein&amp;stellungen...</translation>
    </message>
</context>
<context>
    <name>Dossier</name>
    <message>
        <source>%1 on %2</source>
        <extracomment>the mode, then the map: &quot;2v2 on Calderis River&quot;</extracomment>
        <translation>%1 auf %2</translation>
    </message>
    <message>
        <source>ranking %1</source>
        <translation>Rang %1</translation>
    </message>
    <message>
        <source>First meeting</source>
        <translation>Erste Begegnung</translation>
    </message>
    <message>
        <source>as opponent %1</source>
        <translation>als Gegner %1</translation>
    </message>
    <message>
        <source>as ally %1</source>
        <translation>als Verbündeter %1</translation>
    </message>
    <message>
        <source>at an unknown date</source>
        <translation>zu unbekannter Zeit</translation>
    </message>
    <message>
        <source>against</source>
        <translation>als Gegner</translation>
    </message>
    <message>
        <source>with</source>
        <translation>im Team</translation>
    </message>
    <message>
        <source>Last met %1 on %2 (%3: %4)</source>
        <extracomment>when, the map, then &quot;against&quot;/&quot;with&quot; and the result: &quot;Last met 12/3/26 on Mirage (against: Won)&quot;</extracomment>
        <translation>Zuletzt begegnet: %1 auf %2 (%3: %4)</translation>
    </message>
    <message>
        <source>Races against you: %1</source>
        <translation>Rassen gegen dich: %1</translation>
    </message>
    <message>
        <source>Note: %1</source>
        <translation>Notiz: %1</translation>
    </message>
    <message>
        <source>Tags: %1</source>
        <translation>Tags: %1</translation>
    </message>
    <message>
        <source>opponent</source>
        <translation>Gegner</translation>
    </message>
    <message>
        <source>ally</source>
        <translation>Verbündeter</translation>
    </message>
    <message>
        <source>1 game, %1–%2</source>
        <extracomment>games, then won–lost: &quot;3 games, 2–1&quot;</extracomment>
        <translation>1 Spiel, %1–%2</translation>
    </message>
    <message>
        <source>observer</source>
        <translation>Zuschauer</translation>
    </message>
    <message numerus="yes">
        <source>%n games, %1–%2</source>
        <extracomment>games, then won–lost: &quot;3 games, 2–1&quot;</extracomment>
        <translation>
            <numerusform>%n Spiel, %1–%2</numerusform>
            <numerusform>%n Spiele, %1–%2</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>DossierPanel</name>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
    <message>
        <source>Close the players of the coming match</source>
        <translation>Anzeige der Spieler des kommenden Matches schließen</translation>
    </message>
    <message>
        <source>Coming up: %1</source>
        <extracomment>above the players of a match that loads; &quot;2v2 on Calderis River&quot;</extracomment>
        <translation>Als Nächstes: %1</translation>
    </message>
    <message>
        <source>Opponent</source>
        <translation>Gegner</translation>
    </message>
    <message>
        <source>Ally</source>
        <translation>Verbündeter</translation>
    </message>
    <message>
        <source>Add note...</source>
        <translation>Notiz hinzufügen...</translation>
    </message>
    <message>
        <source>Edit note...</source>
        <translation>Notiz bearbeiten...</translation>
    </message>
    <message>
        <source>No other player yet.</source>
        <translation>Noch kein anderer Spieler.</translation>
    </message>
    <message>
        <source>Observer</source>
        <translation>Zuschauer</translation>
    </message>
</context>
<context>
    <name>FileManager</name>
    <message>
        <source>Show replay in folder</source>
        <translation>Replay im Ordner anzeigen</translation>
    </message>
    <message>
        <source>The replay is not in the archive (any more): %1</source>
        <translation>Das Replay ist nicht (mehr) im Archiv: %1</translation>
    </message>
    <message>
        <source>No file manager could be started to show the replay. It is here: %1</source>
        <translation>Es konnte kein Dateimanager gestartet werden, um das Replay anzuzeigen. Es liegt hier: %1</translation>
    </message>
</context>
<context>
    <name>FilterBar</name>
    <message>
        <source>Find a player or map (Ctrl+F)</source>
        <translation>Spieler oder Karte suchen (Strg+F)</translation>
    </message>
    <message>
        <source>All modes</source>
        <translation>Alle Modi</translation>
    </message>
    <message>
        <source>Any result</source>
        <translation>Alle Ergebnisse</translation>
    </message>
    <message>
        <source>All time</source>
        <translation>Gesamter Zeitraum</translation>
    </message>
    <message>
        <source>Today</source>
        <translation>Heute</translation>
    </message>
    <message>
        <source>Last 7 days</source>
        <translation>Letzte 7 Tage</translation>
    </message>
    <message>
        <source>Last 30 days</source>
        <translation>Letzte 30 Tage</translation>
    </message>
    <message>
        <source>From... to...</source>
        <translation>Von... bis...</translation>
    </message>
    <message>
        <source>Any report state</source>
        <extracomment>Report states to filter by: the league has it, it waits, it was refused.</extracomment>
        <translation>Alle Berichte</translation>
    </message>
    <message>
        <source>Sent</source>
        <translation>Gesendet</translation>
    </message>
    <message>
        <source>Waiting</source>
        <translation>Ausstehend</translation>
    </message>
    <message>
        <source>Refused</source>
        <translation>Abgelehnt</translation>
    </message>
    <message>
        <source>All accounts</source>
        <translation>Alle Konten</translation>
    </message>
    <message>
        <source>Clear</source>
        <extracomment>Clears the filter.</extracomment>
        <translation>Zurücksetzen</translation>
    </message>
    <message>
        <source>Show every match (Escape)</source>
        <translation>Alle Matches anzeigen (Esc)</translation>
    </message>
    <message>
        <source>Show the matches with every player</source>
        <translation>Matches mit allen Spielern anzeigen</translation>
    </message>
    <message>
        <source>Find a player or map</source>
        <translation>Spieler oder Karte suchen</translation>
    </message>
    <message>
        <source>Mode</source>
        <translation>Modus</translation>
    </message>
    <message>
        <source>Result</source>
        <translation>Ergebnis</translation>
    </message>
    <message>
        <source>Period</source>
        <translation>Zeitraum</translation>
    </message>
    <message>
        <source>From</source>
        <translation>Von</translation>
    </message>
    <message>
        <source>To</source>
        <translation>Bis</translation>
    </message>
    <message>
        <source>Report state</source>
        <translation>Berichtsstatus</translation>
    </message>
    <message>
        <source>Steam account</source>
        <translation>Steam-Konto</translation>
    </message>
    <message>
        <source>With %1 ✕</source>
        <extracomment>the filter of the matches with one player; the button clears it</extracomment>
        <translation>Mit %1 ✕</translation>
    </message>
</context>
<context>
    <name>HistoryFileActions</name>
    <message>
        <source>Import history</source>
        <translation>Verlauf importieren</translation>
    </message>
    <message>
        <source>The matches, notes and pins of %1 are added to this history. Matches already here are not added twice.</source>
        <translation>Die Matches, Notizen und angehefteten Replays aus %1 werden diesem Verlauf hinzugefügt. Matches, die schon hier sind, werden nicht doppelt hinzugefügt.</translation>
    </message>
    <message>
        <source>Also send the reports of imported matches the league has not accepted</source>
        <translation>Auch die Berichte importierter Matches senden, die die Liga nicht angenommen hat</translation>
    </message>
    <message>
        <source>Import</source>
        <translation>Importieren</translation>
    </message>
    <message>
        <source>Export history</source>
        <translation>Verlauf exportieren</translation>
    </message>
    <message>
        <source>Match history (*.sqlite);;All files (*)</source>
        <translation>Match-Verlauf (*.sqlite);;Alle Dateien (*)</translation>
    </message>
    <message>
        <source>Also copy the replays of the matches into the folder %1?</source>
        <translation>Auch die Replays der Matches in den Ordner %1 kopieren?</translation>
    </message>
    <message>
        <source>Restore history</source>
        <translation>Verlauf wiederherstellen</translation>
    </message>
    <message>
        <source>Choose the backup to put in place of the history. The history as it is now is kept in a file beside it. The program closes to do it: start it again to see the restored history.</source>
        <translation>Wähle die Sicherung, die an die Stelle des Verlaufs treten soll. Der Verlauf, wie er jetzt ist, wird in einer Datei daneben aufbewahrt. Dafür wird das Programm beendet: Starte es erneut, um den wiederhergestellten Verlauf zu sehen.</translation>
    </message>
    <message>
        <source>Date</source>
        <translation>Datum</translation>
    </message>
    <message>
        <source>Matches</source>
        <translation>Matches</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Größe</translation>
    </message>
    <message>
        <source>unreadable</source>
        <translation>unlesbar</translation>
    </message>
    <message>
        <source>Restore and close</source>
        <translation>Wiederherstellen und beenden</translation>
    </message>
    <message numerus="yes">
        <source>The history was exported; copying the replays was stopped after %n.</source>
        <translation>
            <numerusform>Der Verlauf wurde exportiert; das Kopieren der Replays wurde nach %n Replay abgebrochen.</numerusform>
            <numerusform>Der Verlauf wurde exportiert; das Kopieren der Replays wurde nach %n Replays abgebrochen.</numerusform>
        </translation>
    </message>
    <message>
        <source>The export was stopped.</source>
        <translation>Der Export wurde abgebrochen.</translation>
    </message>
    <message>
        <source>The history could not be exported: %1</source>
        <translation>Der Verlauf konnte nicht exportiert werden: %1</translation>
    </message>
    <message numerus="yes">
        <source>The history was exported with %n replays.</source>
        <translation>
            <numerusform>Der Verlauf wurde mit %n Replay exportiert.</numerusform>
            <numerusform>Der Verlauf wurde mit %n Replays exportiert.</numerusform>
        </translation>
    </message>
    <message>
        <source>The history was exported.</source>
        <translation>Der Verlauf wurde exportiert.</translation>
    </message>
    <message>
        <source>The history could not be imported: %1</source>
        <translation>Der Verlauf konnte nicht importiert werden: %1</translation>
    </message>
    <message>
        <source>The import was stopped.</source>
        <translation>Der Import wurde abgebrochen.</translation>
    </message>
    <message>
        <source>Added %1, skipped %2 already here, merged %3</source>
        <translation>Hinzugefügt: %1, übersprungen (schon vorhanden): %2, zusammengeführt: %3</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>There is no backup of the history yet. One is made each day the program runs, in %1.</source>
        <translation>Es gibt noch keine Sicherung des Verlaufs. An jedem Tag, an dem das Programm läuft, wird eine in %1 angelegt.</translation>
    </message>
    <message>
        <source>The history is not kept in a file this time: there is nothing to export.</source>
        <translation>Der Verlauf wird diesmal in keiner Datei gespeichert: Es gibt nichts zu exportieren.</translation>
    </message>
    <message>
        <source>Exporting the history...</source>
        <translation>Verlauf wird exportiert...</translation>
    </message>
    <message>
        <source>The history is not kept in a file this time: nothing can be imported into it.</source>
        <translation>Der Verlauf wird diesmal in keiner Datei gespeichert: Es kann nichts in ihn importiert werden.</translation>
    </message>
    <message>
        <source>Importing the history...</source>
        <translation>Verlauf wird importiert...</translation>
    </message>
    <message>
        <source>damaged</source>
        <extracomment>in the Matches column of a backup that cannot be restored</extracomment>
        <translation>beschädigt</translation>
    </message>
    <message>
        <source>SQLite&apos;s check of this backup finds errors: it cannot be restored.</source>
        <translation>Die Prüfung durch SQLite findet Fehler in dieser Sicherung: Sie kann nicht wiederhergestellt werden.</translation>
    </message>
    <message>
        <source>Checking the backups...</source>
        <translation>Sicherungen werden geprüft...</translation>
    </message>
    <message>
        <source>The backup %1 is damaged or cannot be read: it is not restored.</source>
        <translation>Die Sicherung %1 ist beschädigt oder nicht lesbar: Sie wird nicht wiederhergestellt.</translation>
    </message>
    <message>
        <source>The history cannot be exported onto itself: %1 is the history the program keeps, or a file of it. Choose another file.</source>
        <translation>Der Verlauf kann nicht in sich selbst exportiert werden: %1 ist der Verlauf, den das Programm führt, oder eine seiner Dateien. Wähle eine andere Datei.</translation>
    </message>
</context>
<context>
    <name>HistoryTasks</name>
    <message>
        <source>the file is the history itself</source>
        <translation>die Datei ist der Verlauf selbst</translation>
    </message>
</context>
<context>
    <name>InfoWindow</name>
    <message>
        <source>Replay info</source>
        <translation>Replay-Info</translation>
    </message>
    <message>
        <source>Game info</source>
        <translation>Spielinfo</translation>
    </message>
    <message>
        <source>Players</source>
        <translation>Spieler</translation>
    </message>
    <message>
        <source>Steam id %1, name not known yet</source>
        <extracomment>%1 is the player&apos;s Steam id.</extracomment>
        <translation>Steam-ID %1, Name noch unbekannt</translation>
    </message>
    <message>
        <source>What was sent</source>
        <translation>Was gesendet wurde</translation>
    </message>
    <message>
        <source>Nothing sent yet.</source>
        <translation>Noch nichts gesendet.</translation>
    </message>
    <message>
        <source>Save replay as...</source>
        <translation>Replay speichern unter...</translation>
    </message>
    <message>
        <source>Accepted by the league at %1.</source>
        <extracomment>%1 is a date and time.</extracomment>
        <translation>Am %1 von der Liga angenommen.</translation>
    </message>
    <message>
        <source>Not accepted by the league yet.</source>
        <translation>Von der Liga noch nicht angenommen.</translation>
    </message>
    <message>
        <source>1 failed try.</source>
        <translation>1 fehlgeschlagener Versuch.</translation>
    </message>
    <message numerus="yes">
        <source>%n failed tries.</source>
        <translation>
            <numerusform>%n fehlgeschlagener Versuch.</numerusform>
            <numerusform>%n fehlgeschlagene Versuche.</numerusform>
        </translation>
    </message>
    <message>
        <source>Last refusal: %1</source>
        <extracomment>%1 is the league&apos;s answer, or why the report did not get through.</extracomment>
        <translation>Letzte Ablehnung: %1</translation>
    </message>
    <message>
        <source>The report is not kept.</source>
        <translation>Der Bericht wurde nicht aufbewahrt.</translation>
    </message>
    <message>
        <source>The replay of this match was not found</source>
        <translation>Das Replay dieses Matches wurde nicht gefunden</translation>
    </message>
    <message>
        <source>Save replay as</source>
        <translation>Replay speichern unter</translation>
    </message>
    <message>
        <source>Replays (*.rec)</source>
        <translation>Replays (*.rec)</translation>
    </message>
    <message>
        <source>
The replay could not be saved as %1.</source>
        <translation>
Das Replay konnte nicht als %1 gespeichert werden.</translation>
    </message>
    <message>
        <source>Observers</source>
        <translation>Zuschauer</translation>
    </message>
    <message>
        <source>Team %1</source>
        <extracomment>%1 is the team&apos;s number.</extracomment>
        <translation>Team %1</translation>
    </message>
    <message>
        <source>%1 - aborted</source>
        <extracomment>%1 is &quot;Team 1&quot; or &quot;Team 2&quot;.</extracomment>
        <translation>%1 - abgebrochen</translation>
    </message>
    <message>
        <source>%1 - won</source>
        <extracomment>%1 is &quot;Team 1&quot; or &quot;Team 2&quot;.</extracomment>
        <translation>%1 - gewonnen</translation>
    </message>
    <message>
        <source>%1 - lost</source>
        <translation>%1 - verloren</translation>
    </message>
    <message>
        <source>%1 (aborted)</source>
        <extracomment>%1 is &quot;Team 1 - won&quot; or &quot;Team 1 - lost&quot;.</extracomment>
        <translation>%1 (abgebrochen)</translation>
    </message>
    <message>
        <source>Map: %1</source>
        <translation>Karte: %1</translation>
    </message>
</context>
<context>
    <name>ListDelegate</name>
    <message>
        <source>unranked</source>
        <extracomment>A player without a ranking in the league.</extracomment>
        <translation>ohne Rang</translation>
    </message>
    <message>
        <source>rank: %1</source>
        <extracomment>%1 is the player&apos;s ranking.</extracomment>
        <translation>Rang: %1</translation>
    </message>
    <message>
        <source>%1 (you)</source>
        <extracomment>%1 is the user&apos;s own name in the list of players.</extracomment>
        <translation>%1 (du)</translation>
    </message>
</context>
<context>
    <name>LogChooser</name>
    <message>
        <source>Choose the game&apos;s log file</source>
        <translation>Logdatei des Spiels wählen</translation>
    </message>
    <message>
        <source>Game log (warnings.txt)</source>
        <translation>Spiel-Log (warnings.txt)</translation>
    </message>
    <message>
        <source>All files (*)</source>
        <translation>Alle Dateien (*)</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>&amp;View</source>
        <translation>&amp;Ansicht</translation>
    </message>
    <message>
        <source>Choose log file...</source>
        <translation>Logdatei wählen...</translation>
    </message>
    <message>
        <source>&amp;Show info</source>
        <translation>&amp;Info anzeigen</translation>
    </message>
    <message>
        <source>Show replay in folder</source>
        <translation>Replay im Ordner anzeigen</translation>
    </message>
    <message>
        <source>Send again</source>
        <translation>Erneut senden</translation>
    </message>
    <message>
        <source>Send reports now</source>
        <translation>Berichte jetzt senden</translation>
    </message>
    <message>
        <source>F5</source>
        <translation>F5</translation>
    </message>
    <message>
        <source>Vantor - Recent Matches</source>
        <translation>Vantor - Letzte Matches</translation>
    </message>
    <message>
        <source>Proton</source>
        <extracomment>Where the game&apos;s log lies, shown as &quot;Log (Proton)&quot; in the status bar.</extracomment>
        <translation>Proton</translation>
    </message>
    <message>
        <source>Wine</source>
        <extracomment>Where the game&apos;s log lies, shown as &quot;Log (Wine)&quot; in the status bar.</extracomment>
        <translation>Wine</translation>
    </message>
    <message>
        <source>Documents</source>
        <extracomment>The user&apos;s Documents folder, where the game&apos;s log lies: &quot;Log (Documents)&quot;.</extracomment>
        <translation>Dokumente</translation>
    </message>
    <message>
        <source>1 report</source>
        <translation>1 Bericht</translation>
    </message>
    <message numerus="yes">
        <source>%n reports</source>
        <translation>
            <numerusform>%n Bericht</numerusform>
            <numerusform>%n Berichte</numerusform>
        </translation>
    </message>
    <message>
        <source>Matches not saved yet</source>
        <translation>Matches noch nicht gespeichert</translation>
    </message>
    <message>
        <source>The league did not take the report: %1. Its address may be wrong, or it is down for maintenance. The reports wait and go again by themselves, and at the next start.</source>
        <translation>Die Liga hat den Bericht nicht angenommen: %1. Vielleicht ist ihre Adresse falsch, oder sie wird gerade gewartet. Die Berichte warten und werden von selbst erneut gesendet, spätestens beim nächsten Start.</translation>
    </message>
    <message>
        <source>If it lasts, ask the league whether its address has changed.</source>
        <translation>Hält das an, frag bei der Liga nach, ob sich ihre Adresse geändert hat.</translation>
    </message>
    <message>
        <source>Every report has been sent.</source>
        <translation>Alle Berichte wurden gesendet.</translation>
    </message>
    <message>
        <source>Sending %1...</source>
        <translation>Sende %1...</translation>
    </message>
    <message>
        <source>%1 sent.</source>
        <extracomment>%1 is a count of reports, such as &quot;3 reports&quot;.</extracomment>
        <translation>%1 gesendet.</translation>
    </message>
    <message>
        <source>%1 not sent: %2.</source>
        <extracomment>%1 is a count of reports, %2 the league&apos;s reason.</extracomment>
        <translation>%1 nicht gesendet: %2.</translation>
    </message>
    <message>
        <source>%1 sent, %2 not sent: %3.</source>
        <extracomment>%1 and %2 are counts of reports, %3 the league&apos;s reason.</extracomment>
        <translation>%1 gesendet, %2 nicht gesendet: %3.</translation>
    </message>
    <message>
        <source>Idle</source>
        <translation>Bereit</translation>
    </message>
    <message>
        <source>Initializing</source>
        <translation>Initialisierung</translation>
    </message>
    <message>
        <source>Awaiting match start...</source>
        <translation>Warten auf Match-Beginn...</translation>
    </message>
    <message>
        <source>Game loading...</source>
        <translation>Spiel lädt...</translation>
    </message>
    <message>
        <source>Game in progress...</source>
        <translation>Spiel läuft...</translation>
    </message>
    <message>
        <source>Reporting result...</source>
        <translation>Ergebnis wird gemeldet...</translation>
    </message>
    <message>
        <source>Stopped</source>
        <translation>Angehalten</translation>
    </message>
    <message>
        <source>Reading log (%1)</source>
        <extracomment>%1 is where the log lies: Proton, Wine, Documents or the file&apos;s name.</extracomment>
        <translation>Log wird gelesen (%1)</translation>
    </message>
    <message>
        <source>Log (%1)</source>
        <translation>Log (%1)</translation>
    </message>
    <message>
        <source>No game running</source>
        <translation>Spiel läuft nicht</translation>
    </message>
    <message>
        <source>Game running, no log found</source>
        <translation>Spiel läuft, kein Log gefunden</translation>
    </message>
    <message>
        <source>Log of another mod: %1</source>
        <extracomment>%1 is the name of the game&apos;s modification.</extracomment>
        <translation>Log einer anderen Mod: %1</translation>
    </message>
    <message>
        <source>1 report waiting</source>
        <translation>1 Bericht wartet</translation>
    </message>
    <message numerus="yes">
        <source>%n reports waiting</source>
        <translation>
            <numerusform>%n Bericht wartet</numerusform>
            <numerusform>%n Berichte warten</numerusform>
        </translation>
    </message>
    <message>
        <source>Cannot open log file: %1</source>
        <extracomment>%1 is the system&apos;s reason, such as &quot;No such file or directory&quot;.</extracomment>
        <translation>Logdatei kann nicht geöffnet werden: %1</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Fehler</translation>
    </message>
    <message>
        <source>1 place</source>
        <translation>1 Ort</translation>
    </message>
    <message numerus="yes">
        <source>%n places</source>
        <translation>
            <numerusform>%n Ort</numerusform>
            <numerusform>%n Orte</numerusform>
        </translation>
    </message>
    <message>
        <source>%1
Game running, but its log was not found in %2.</source>
        <extracomment>%1 is the reason the log could not be read, %2 how many places were looked in.</extracomment>
        <translation>%1
Das Spiel läuft, aber sein Log wurde nicht gefunden (%2 durchsucht).</translation>
    </message>
    <message>
        <source>Looked for:
</source>
        <translation>Gesucht in:
</translation>
    </message>
    <message>
        <source>Update OSTREL reporter</source>
        <translation>OSTREL reporter aktualisieren</translation>
    </message>
    <message>
        <source>There&apos;s a new version available.

Version %1 is available; this is version %2.</source>
        <translation>Eine neue Version ist verfügbar.

Version %1 ist verfügbar; dies ist Version %2.</translation>
    </message>
    <message>
        <source>The matches could not be written to %1: %2</source>
        <translation>Die Matches konnten nicht in %1 geschrieben werden: %2</translation>
    </message>
    <message>
        <source>Export shown matches</source>
        <translation>Angezeigte Matches exportieren</translation>
    </message>
    <message>
        <source>Note about the player...</source>
        <translation>Notiz zum Spieler...</translation>
    </message>
    <message>
        <source>Coming up: %1</source>
        <extracomment>the title of the notification of a match that loads</extracomment>
        <translation>Als Nächstes: %1</translation>
    </message>
    <message>
        <source>&amp;File</source>
        <translation>&amp;Datei</translation>
    </message>
    <message>
        <source>&amp;Choose log file...</source>
        <translation>Logdatei &amp;wählen...</translation>
    </message>
    <message>
        <source>&amp;Find automatically</source>
        <translation>&amp;Automatisch finden</translation>
    </message>
    <message>
        <source>&amp;Export shown matches...</source>
        <translation>Angezeigte Matches &amp;exportieren...</translation>
    </message>
    <message>
        <source>Export &amp;history...</source>
        <translation>&amp;Verlauf exportieren...</translation>
    </message>
    <message>
        <source>&amp;Import history...</source>
        <translation>Verlauf &amp;importieren...</translation>
    </message>
    <message>
        <source>&amp;Restore history...</source>
        <translation>Verlauf wieder&amp;herstellen...</translation>
    </message>
    <message>
        <source>E&amp;xit</source>
        <translation>&amp;Beenden</translation>
    </message>
    <message>
        <source>&amp;Statistics...</source>
        <translation>&amp;Statistik...</translation>
    </message>
    <message>
        <source>&amp;Replays...</source>
        <translation>&amp;Replays...</translation>
    </message>
    <message>
        <source>&amp;Players...</source>
        <translation>S&amp;pieler...</translation>
    </message>
</context>
<context>
    <name>MatchFacts</name>
    <message>
        <source>Chaos</source>
        <extracomment>A race of the game.</extracomment>
        <translation>Chaos</translation>
    </message>
    <message>
        <source>Eldar</source>
        <extracomment>A race of the game.</extracomment>
        <translation>Eldar</translation>
    </message>
    <message>
        <source>Imperial Guard</source>
        <extracomment>A race of the game.</extracomment>
        <translation>Imperiale Armee</translation>
    </message>
    <message>
        <source>Orks</source>
        <extracomment>A race of the game.</extracomment>
        <translation>Orks</translation>
    </message>
    <message>
        <source>Space Marines</source>
        <extracomment>A race of the game.</extracomment>
        <translation>Space Marines</translation>
    </message>
    <message>
        <source>Tyranids</source>
        <extracomment>A race of the game.</extracomment>
        <translation>Tyraniden</translation>
    </message>
    <message>
        <source>Won</source>
        <extracomment>The match&apos;s result for the user.</extracomment>
        <translation>Gewonnen</translation>
    </message>
    <message>
        <source>Lost</source>
        <extracomment>The match&apos;s result for the user.</extracomment>
        <translation>Verloren</translation>
    </message>
    <message>
        <source>Aborted</source>
        <extracomment>The match&apos;s result for the user: it was abandoned.</extracomment>
        <translation>Abgebrochen</translation>
    </message>
    <message>
        <source>Against the computer</source>
        <extracomment>The match&apos;s result for the user: played with a computer player.</extracomment>
        <translation>Gegen den Computer</translation>
    </message>
    <message>
        <source>Left in the lobby</source>
        <extracomment>The match&apos;s result for the user: the game was left before the match began.</extracomment>
        <translation>In der Lobby verlassen</translation>
    </message>
    <message>
        <source>Watched</source>
        <extracomment>The match&apos;s result for the user: only watched it.</extracomment>
        <translation>Zugeschaut</translation>
    </message>
    <message>
        <source>1v1</source>
        <extracomment>The match&apos;s mode: one player against one.</extracomment>
        <translation>1v1</translation>
    </message>
    <message>
        <source>2v2</source>
        <extracomment>The match&apos;s mode: two players against two.</extracomment>
        <translation>2v2</translation>
    </message>
    <message>
        <source>3v3</source>
        <extracomment>The match&apos;s mode: three players against three.</extracomment>
        <translation>3v3</translation>
    </message>
    <message>
        <source>laststand</source>
        <extracomment>The match&apos;s mode: the game&apos;s Last Stand, players together against waves.</extracomment>
        <translation>Last Stand</translation>
    </message>
</context>
<context>
    <name>MatchFilterProxy</name>
    <message>
        <source>Shown: %1 of %2 matches   </source>
        <extracomment>%1 matches are shown of %2; the statistics follow on the same line.</extracomment>
        <translation>Angezeigt: %1 von %2 Matches   </translation>
    </message>
</context>
<context>
    <name>MatchHistory</name>
    <message>
        <source>AI player</source>
        <extracomment>A computer player, in place of a name.</extracomment>
        <translation>KI-Spieler</translation>
    </message>
    <message>
        <source>Player %1</source>
        <extracomment>In place of a name not known yet; %1 is a number the game gave the player.
----------
In place of a name not known yet; %1 is the end of the player&apos;s Steam id.</extracomment>
        <translation>Spieler %1</translation>
    </message>
    <message>
        <source>The list of matches could not be opened (%1). The matches played now are listed and their reports wait until they are saved; opening it is tried again on its own. Close the program that holds the file or free disk space, and keep this program running.</source>
        <translation>Die Match-Liste konnte nicht geöffnet werden (%1). Die jetzt gespielten Matches werden aufgelistet, und ihre Berichte warten, bis sie gespeichert sind; das Öffnen wird von selbst erneut versucht. Schließe das Programm, das die Datei belegt, oder schaffe freien Speicherplatz, und lass dieses Programm weiterlaufen.</translation>
    </message>
    <message>
        <source>The list of matches could not be saved (%1). The new matches are kept in memory and their reports wait until they are saved; saving is tried again on its own. Free disk space or close the program that holds the file, and keep this program running.</source>
        <translation>Die Match-Liste konnte nicht gespeichert werden (%1). Die neuen Matches bleiben im Arbeitsspeicher, und ihre Berichte warten, bis sie gespeichert sind; das Speichern wird von selbst erneut versucht. Schaffe freien Speicherplatz oder schließe das Programm, das die Datei belegt, und lass dieses Programm weiterlaufen.</translation>
    </message>
</context>
<context>
    <name>MatchListModel</name>
    <message>
        <source>Match ID</source>
        <translation>Match-ID</translation>
    </message>
    <message>
        <source>Mode</source>
        <translation>Modus</translation>
    </message>
    <message>
        <source>Players</source>
        <translation>Spieler</translation>
    </message>
    <message>
        <source>Map</source>
        <translation>Karte</translation>
    </message>
    <message>
        <source>Duration</source>
        <translation>Dauer</translation>
    </message>
    <message>
        <source>Status</source>
        <translation>Status</translation>
    </message>
    <message>
        <source>Time</source>
        <translation>Zeit</translation>
    </message>
    <message>
        <source> (Steam id %1)</source>
        <extracomment>After a player&apos;s name in the tooltip: %1 is the player&apos;s Steam id.</extracomment>
        <translation> (Steam-ID %1)</translation>
    </message>
    <message>
        <source>%1 humans: no mode</source>
        <extracomment>%1 is how many human players the match had; no mode has that count.</extracomment>
        <translation>%1 menschliche Spieler: kein Modus</translation>
    </message>
    <message>
        <source>Team 1: </source>
        <translation>Team 1: </translation>
    </message>
    <message>
        <source>Team 2: </source>
        <translation>Team 2: </translation>
    </message>
    <message>
        <source>Observers: </source>
        <translation>Zuschauer: </translation>
    </message>
    <message>
        <source>Ended at %1 by the game&apos;s log</source>
        <extracomment>%1 is the time of day the game&apos;s log gives, such as 21:14:05.20.</extracomment>
        <translation>Laut Spiel-Log um %1 beendet</translation>
    </message>
    <message>
        <source> vs </source>
        <extracomment>Between the two sides&apos; players: &quot;Alice, Bob vs Carol, Dave&quot;.</extracomment>
        <translation> vs </translation>
    </message>
    <message>
        <source>OK</source>
        <extracomment>The report&apos;s state: the league has the report.
----------
%1 is a time, or a date and time on another day.</extracomment>
        <translation>OK</translation>
    </message>
    <message>
        <source>Reported to the league</source>
        <translation>An die Liga gemeldet</translation>
    </message>
    <message>
        <source>Reported at %1</source>
        <translation>Gemeldet: %1</translation>
    </message>
    <message>
        <source>sending...</source>
        <extracomment>The report&apos;s state: on its way to the league.</extracomment>
        <translation>Wird gesendet...</translation>
    </message>
    <message>
        <source>Sending the report to the league</source>
        <translation>Der Bericht wird an die Liga gesendet</translation>
    </message>
    <message>
        <source>Refused</source>
        <extracomment>The report&apos;s state: the league refused it for good.</extracomment>
        <translation>Abgelehnt</translation>
    </message>
    <message>
        <source>Refused by the league</source>
        <translation>Von der Liga abgelehnt</translation>
    </message>
    <message>
        <source>
Not sent again by itself: Send again (F5) tries once more.</source>
        <translation>
Wird nicht von selbst erneut gesendet: „Erneut senden“ (F5) versucht es noch einmal.</translation>
    </message>
    <message>
        <source>not sent</source>
        <extracomment>The report&apos;s state: not with the league yet.
----------
%1 is why the report did not get through, %2 a time, or a date and time.</extracomment>
        <translation>Nicht gesendet</translation>
    </message>
    <message>
        <source>Waiting for a league address</source>
        <translation>Wartet auf eine Liga-Adresse</translation>
    </message>
    <message>
        <source>Not yet saved: the match is kept in memory and its report is sent once it is saved.</source>
        <translation>Noch nicht gespeichert: Das Match bleibt im Arbeitsspeicher, sein Bericht wird gesendet, sobald es gespeichert ist.</translation>
    </message>
    <message>
        <source>Not sent yet, next try %1</source>
        <extracomment>%1 is a time, or a date and time on another day.</extracomment>
        <translation>Noch nicht gesendet, nächster Versuch %1</translation>
    </message>
    <message>
        <source>Not sent yet</source>
        <translation>Noch nicht gesendet</translation>
    </message>
    <message>
        <source>%1, next try %2</source>
        <translation>%1, nächster Versuch %2</translation>
    </message>
    <message>
        <source>Aborted (your side was named the winner; counts in no ratio)</source>
        <translation>Abgebrochen (deine Seite wurde zum Sieger erklärt; zählt nicht zur Winrate)</translation>
    </message>
    <message>
        <source>Aborted (the other side was named the winner; counts in no ratio)</source>
        <translation>Abgebrochen (die andere Seite wurde zum Sieger erklärt; zählt nicht zur Winrate)</translation>
    </message>
    <message>
        <source>Aborted (no winner; counts in no ratio)</source>
        <translation>Abgebrochen (kein Sieger; zählt nicht zur Winrate)</translation>
    </message>
    <message>
        <source>Against the computer (counts in no ratio)</source>
        <translation>Gegen den Computer (zählt nicht zur Winrate)</translation>
    </message>
    <message>
        <source>%1 on %2</source>
        <extracomment>%1 is the mode (such as 2v2), %2 the map.</extracomment>
        <translation>%1 auf %2</translation>
    </message>
    <message>
        <source>A match</source>
        <translation>Ein Match</translation>
    </message>
    <message>
        <source>%1, %2</source>
        <extracomment>%1 names the match (&quot;2v2 on Hive City&quot;), %2 is when it ended.</extracomment>
        <translation>%1, %2</translation>
    </message>
    <message>
        <source> (you)</source>
        <translation> (du)</translation>
    </message>
    <message>
        <source>Imported</source>
        <translation>Importiert</translation>
    </message>
    <message>
        <source>Not sent from this machine: imported from another history whose report the league has not accepted.</source>
        <translation>Nicht von diesem Computer gesendet: aus einem anderen Verlauf importiert, dessen Bericht die Liga nicht angenommen hat.</translation>
    </message>
</context>
<context>
    <name>MatchStore</name>
    <message>
        <source>The list of matches in %1 was written by a newer version of this program, which this version may not change. It was left as it is: its matches are listed, and their reports are left to the newer version. The matches played now are kept in %2 and reported as usual. To have every match in one list again, use the newer version.</source>
        <translation>Die Match-Liste in %1 stammt von einer neueren Version dieses Programms; diese Version darf sie nicht verändern. Sie bleibt unverändert: Die darin enthaltenen Matches werden aufgelistet, ihre Berichte bleiben der neueren Version überlassen. Die jetzt gespielten Matches werden in %2 gespeichert und wie gewohnt gemeldet. Um wieder alle Matches in einer Liste zu haben, verwende die neuere Version.</translation>
    </message>
    <message>
        <source>The list of matches in %1 was written by a newer version of this program, which this version cannot read. It was left as it is, and its reports are left to the newer version. The matches played now are kept in %2 and reported as usual. To see every match again, use the newer version.</source>
        <translation>Die Match-Liste in %1 stammt von einer neueren Version dieses Programms; diese Version kann sie nicht lesen. Sie bleibt, wie sie ist, und ihre Berichte bleiben der neueren Version überlassen. Die jetzt gespielten Matches werden in %2 gespeichert und wie gewohnt gemeldet. Um wieder alle Matches zu sehen, verwende die neuere Version.</translation>
    </message>
    <message>
        <source>the file does not exist</source>
        <translation>die Datei existiert nicht</translation>
    </message>
    <message>
        <source>the file cannot be read</source>
        <translation>die Datei kann nicht gelesen werden</translation>
    </message>
    <message>
        <source>the file is not a history of this program</source>
        <translation>die Datei ist kein Verlauf dieses Programms</translation>
    </message>
    <message>
        <source>the file was written by a newer version of this program</source>
        <translation>die Datei wurde von einer neueren Version dieses Programms geschrieben</translation>
    </message>
    <message>
        <source>the file is damaged (SQLite&apos;s check of it finds errors)</source>
        <translation>die Datei ist beschädigt (die Prüfung durch SQLite findet Fehler)</translation>
    </message>
    <message>
        <source>the file&apos;s tables compute their values (generated columns, views or virtual tables), which a history never does</source>
        <translation>die Tabellen der Datei berechnen ihre Werte (generierte Spalten, Views oder virtuelle Tabellen), was ein Verlauf nie tut</translation>
    </message>
    <message>
        <source>the file holds a value far longer than any a history holds</source>
        <translation>die Datei enthält einen Wert, der weit länger ist als jeder in einem Verlauf</translation>
    </message>
</context>
<context>
    <name>MatchTable</name>
    <message>
        <source>Clear the filter</source>
        <translation>Filter zurücksetzen</translation>
    </message>
    <message>
        <source>Start the game with Vantor; each finished match appears here and is reported to the league.</source>
        <translation>Starte das Spiel mit Vantor; jedes beendete Match erscheint hier und wird an die Liga gemeldet.</translation>
    </message>
    <message>
        <source>No match fits the filter.</source>
        <translation>Kein Match passt zum Filter.</translation>
    </message>
    <message>
        <source>Recent matches</source>
        <translation>Letzte Matches</translation>
    </message>
</context>
<context>
    <name>MessageBar</name>
    <message>
        <source>Details</source>
        <extracomment>Shows more about the message in the bar.</extracomment>
        <translation>Details</translation>
    </message>
    <message>
        <source>Close this message</source>
        <translation>Diese Meldung schließen</translation>
    </message>
</context>
<context>
    <name>OpponentModel</name>
    <message>
        <source>Opponent</source>
        <translation>Gegner</translation>
    </message>
    <message>
        <source>Games</source>
        <translation>Spiele</translation>
    </message>
    <message>
        <source>Wins</source>
        <translation>Siege</translation>
    </message>
    <message>
        <source>Losses</source>
        <translation>Niederlagen</translation>
    </message>
    <message>
        <source>Win ratio</source>
        <translation>Winrate</translation>
    </message>
    <message>
        <source>Last played</source>
        <translation>Zuletzt gespielt</translation>
    </message>
</context>
<context>
    <name>PlayerNoteDialog</name>
    <message>
        <source>Note about %1</source>
        <extracomment>the title of the note about a player; the player&apos;s name</extracomment>
        <translation>Notiz zu %1</translation>
    </message>
    <message>
        <source>Tags, separated by commas</source>
        <translation>Tags, durch Kommas getrennt</translation>
    </message>
    <message>
        <source>Player:</source>
        <translation>Spieler:</translation>
    </message>
    <message>
        <source>Note:</source>
        <translation>Notiz:</translation>
    </message>
    <message>
        <source>Tags:</source>
        <translation>Tags:</translation>
    </message>
    <message>
        <source>Kept on this computer only, never sent.</source>
        <extracomment>said under the note fields</extracomment>
        <translation>Nur auf diesem Computer aufbewahrt, nie gesendet.</translation>
    </message>
</context>
<context>
    <name>PlayersModel</name>
    <message>
        <source>Player</source>
        <translation>Spieler</translation>
    </message>
    <message>
        <source>Against</source>
        <translation>Gegen</translation>
    </message>
    <message>
        <source>Won–lost against</source>
        <extracomment>won–lost against the player</extracomment>
        <translation>Bilanz gegen</translation>
    </message>
    <message>
        <source>With</source>
        <translation>Mit</translation>
    </message>
    <message>
        <source>Won–lost with</source>
        <extracomment>won–lost with the player as ally</extracomment>
        <translation>Bilanz mit</translation>
    </message>
    <message>
        <source>Last met</source>
        <translation>Zuletzt</translation>
    </message>
    <message>
        <source>Most played race</source>
        <translation>Hauptrasse</translation>
    </message>
    <message>
        <source>Note</source>
        <translation>Notiz</translation>
    </message>
    <message>
        <source>Tags</source>
        <translation>Tags</translation>
    </message>
</context>
<context>
    <name>PlayersWindow</name>
    <message>
        <source>Players</source>
        <translation>Spieler</translation>
    </message>
    <message>
        <source>Find a player, note or tag</source>
        <translation>Spieler, Notiz oder Tag suchen</translation>
    </message>
    <message>
        <source>Note...</source>
        <translation>Notiz...</translation>
    </message>
    <message>
        <source>Write a note and tags about the selected player</source>
        <translation>Notiz und Tags zum ausgewählten Spieler schreiben</translation>
    </message>
    <message>
        <source>1 player</source>
        <extracomment>players shown of all players met</extracomment>
        <translation>1 Spieler</translation>
    </message>
    <message numerus="yes">
        <source>%n players</source>
        <translation>
            <numerusform>%n Spieler</numerusform>
            <numerusform>%n Spieler</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%1 of %n players</source>
        <translation>
            <numerusform>%1 von %n Spieler</numerusform>
            <numerusform>%1 von %n Spielern</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>ReplayLibrary</name>
    <message>
        <source>%1 GB</source>
        <translation>%1 GB</translation>
    </message>
    <message>
        <source>%1 MB</source>
        <translation>%1 MB</translation>
    </message>
    <message>
        <source>%1 KB</source>
        <translation>%1 KB</translation>
    </message>
    <message>
        <source>%1 bytes</source>
        <translation>%1 Bytes</translation>
    </message>
    <message>
        <source>Moved 1 old replay (%1) to the trash</source>
        <translation>1 altes Replay (%1) in den Papierkorb verschoben</translation>
    </message>
    <message>
        <source>1 replay, %1</source>
        <translation>1 Replay, %1</translation>
    </message>
    <message>
        <source>Old replays were not removed: this desktop has no trash, and replays are never deleted on their own.</source>
        <translation>Alte Replays wurden nicht entfernt: Dieser Desktop hat keinen Papierkorb, und Replays werden nie von selbst gelöscht.</translation>
    </message>
    <message numerus="yes">
        <source>Moved %Ln old replays (%1) to the trash</source>
        <translation>
            <numerusform>%Ln altes Replay (%1) in den Papierkorb verschoben</numerusform>
            <numerusform>%Ln alte Replays (%1) in den Papierkorb verschoben</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%Ln replays, %1</source>
        <translation>
            <numerusform>%Ln Replay, %1</numerusform>
            <numerusform>%Ln Replays, %1</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>ReplayListModel</name>
    <message>
        <source>No match known</source>
        <translation>Kein Match bekannt</translation>
    </message>
    <message>
        <source>Pinned</source>
        <translation>Angeheftet</translation>
    </message>
    <message>
        <source>Date</source>
        <translation>Datum</translation>
    </message>
    <message>
        <source>Mode</source>
        <translation>Modus</translation>
    </message>
    <message>
        <source>Map</source>
        <translation>Karte</translation>
    </message>
    <message>
        <source>Players</source>
        <translation>Spieler</translation>
    </message>
    <message>
        <source>Result</source>
        <translation>Ergebnis</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Größe</translation>
    </message>
    <message>
        <source>File</source>
        <translation>Datei</translation>
    </message>
</context>
<context>
    <name>ReplaysWindow</name>
    <message>
        <source>Replays</source>
        <translation>Replays</translation>
    </message>
    <message>
        <source>Show in folder</source>
        <translation>Im Ordner anzeigen</translation>
    </message>
    <message>
        <source>Save as...</source>
        <translation>Speichern unter...</translation>
    </message>
    <message>
        <source>Pin</source>
        <translation>Anheften</translation>
    </message>
    <message>
        <source>Unpin</source>
        <translation>Lösen</translation>
    </message>
    <message>
        <source>Move to the trash</source>
        <translation>In den Papierkorb verschieben</translation>
    </message>
    <message>
        <source>Pinned replays are kept whatever the retention says.</source>
        <translation>Angeheftete Replays werden immer aufbewahrt, egal was die Aufbewahrungsregeln sagen.</translation>
    </message>
    <message>
        <source>Reading the replay archive...</source>
        <translation>Replay-Archiv wird gelesen...</translation>
    </message>
    <message>
        <source>Archive: %1 in %2</source>
        <translation>Archiv: %1 in %2</translation>
    </message>
    <message>
        <source>Save replay as</source>
        <translation>Replay speichern unter</translation>
    </message>
    <message>
        <source>Replays (*.rec)</source>
        <translation>Replays (*.rec)</translation>
    </message>
    <message>
        <source>The replay could not be saved as %1: %2</source>
        <translation>Das Replay konnte nicht als %1 gespeichert werden: %2</translation>
    </message>
    <message>
        <source>The pins cannot be kept: the match history cannot be written now.</source>
        <translation>Das Anheften kann nicht gespeichert werden: In den Match-Verlauf kann gerade nicht geschrieben werden.</translation>
    </message>
    <message>
        <source>This desktop has no trash. Delete the replay %1 for good?</source>
        <translation>Dieser Desktop hat keinen Papierkorb. Das Replay %1 endgültig löschen?</translation>
    </message>
    <message>
        <source>1 replay could not be removed.</source>
        <translation>1 Replay konnte nicht entfernt werden.</translation>
    </message>
    <message numerus="yes">
        <source>%n replays could not be removed.</source>
        <translation>
            <numerusform>%n Replay konnte nicht entfernt werden.</numerusform>
            <numerusform>%n Replays konnten nicht entfernt werden.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>This desktop has no trash. Delete these %n replays for good?</source>
        <translation>
            <numerusform>Dieser Desktop hat keinen Papierkorb. Dieses %n Replay endgültig löschen?</numerusform>
            <numerusform>Dieser Desktop hat keinen Papierkorb. Diese %n Replays endgültig löschen?</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>ReportFailure</name>
    <message>
        <source>League not reachable (%1)</source>
        <translation>Liga nicht erreichbar (%1)</translation>
    </message>
    <message>
        <source>no answer in time</source>
        <translation>Zeitüberschreitung</translation>
    </message>
    <message>
        <source>League failed (%1)</source>
        <translation>Fehler bei der Liga (%1)</translation>
    </message>
    <message>
        <source>League busy (%1)</source>
        <translation>Liga ausgelastet (%1)</translation>
    </message>
    <message>
        <source>League address wrong (%1): the league&apos;s address has moved%2; the league&apos;s new address is needed</source>
        <extracomment>A redirect the program does not follow with a report.</extracomment>
        <translation>Liga-Adresse falsch (%1): Die Liga ist umgezogen%2; ihre neue Adresse wird benötigt</translation>
    </message>
    <message>
        <source> to %1</source>
        <translation> nach %1</translation>
    </message>
    <message>
        <source>League refuses access (%1)</source>
        <translation>Liga verweigert den Zugriff (%1)</translation>
    </message>
    <message>
        <source>League address wrong or league closed (%1)</source>
        <translation>Liga-Adresse falsch oder Liga geschlossen (%1)</translation>
    </message>
    <message>
        <source>Refused by the league (%1)</source>
        <translation>Von der Liga abgelehnt (%1)</translation>
    </message>
    <message>
        <source>League answer not understood (%1)</source>
        <translation>Antwort der Liga nicht verstanden (%1)</translation>
    </message>
</context>
<context>
    <name>RetentionGroup</name>
    <message>
        <source>Replays</source>
        <translation>Replays</translation>
    </message>
    <message>
        <source>Keep only the replays of the last</source>
        <translation>Replays nur aufbewahren für die letzten</translation>
    </message>
    <message>
        <source>Days of replays to keep</source>
        <translation>Aufbewahrungsdauer der Replays in Tagen</translation>
    </message>
    <message numerus="yes">
        <source> days</source>
        <translation>
            <numerusform> Tag</numerusform>
            <numerusform> Tage</numerusform>
        </translation>
    </message>
    <message>
        <source>Keep at most</source>
        <translation>Insgesamt höchstens</translation>
    </message>
    <message>
        <source>Gigabytes of replays to keep at most</source>
        <translation>Höchstmenge der aufbewahrten Replays in Gigabyte</translation>
    </message>
    <message>
        <source> GB</source>
        <translation> GB</translation>
    </message>
    <message>
        <source>Older replays go to the trash. Pinned replays, and those whose report the league has not accepted, are always kept.</source>
        <translation>Ältere Replays kommen in den Papierkorb. Angeheftete Replays und solche, deren Bericht die Liga nicht angenommen hat, werden immer aufbewahrt.</translation>
    </message>
    <message>
        <source>Archive: measuring...</source>
        <translation>Archiv: Größe wird ermittelt...</translation>
    </message>
    <message>
        <source>Archive: %1</source>
        <translation>Archiv: %1</translation>
    </message>
    <message>
        <source> day</source>
        <translation> Tag</translation>
    </message>
</context>
<context>
    <name>SettingsDialog</name>
    <message>
        <source>Settings</source>
        <translation>Einstellungen</translation>
    </message>
    <message>
        <source>Desktop</source>
        <translation>Desktop</translation>
    </message>
    <message>
        <source>&amp;Keep running in the tray when the window is closed</source>
        <translation>Beim Schließen des Fensters im &amp;Infobereich weiterlaufen</translation>
    </message>
    <message>
        <source>&amp;Start with the desktop</source>
        <translation>Mit dem Desktop &amp;starten</translation>
    </message>
    <message>
        <source>Game log</source>
        <translation>Spiel-Log</translation>
    </message>
    <message>
        <source>&amp;Find the game&apos;s log automatically</source>
        <translation>Log des Spiels &amp;automatisch finden</translation>
    </message>
    <message>
        <source>&amp;Use this file:</source>
        <translation>Diese &amp;Datei verwenden:</translation>
    </message>
    <message>
        <source>&amp;Choose...</source>
        <translation>&amp;Wählen...</translation>
    </message>
    <message>
        <source>League</source>
        <translation>Liga</translation>
    </message>
    <message>
        <source>League &amp;address:</source>
        <translation>&amp;Liga-Adresse:</translation>
    </message>
    <message>
        <source>Reports go there from the next start; the kept ones are sent then.</source>
        <translation>Berichte gehen ab dem nächsten Start dorthin; die aufbewahrten werden dann gesendet.</translation>
    </message>
    <message>
        <source>The desktop shows no tray.</source>
        <translation>Der Desktop hat keinen Infobereich.</translation>
    </message>
    <message>
        <source>Choose the game&apos;s log file, or let the program find it.</source>
        <translation>Wähle die Logdatei des Spiels oder lass das Programm sie finden.</translation>
    </message>
    <message>
        <source>The league address is an http or https address with a host, such as https://league.example.org.</source>
        <translation>Die Liga-Adresse ist eine http- oder https-Adresse mit Host, etwa https://league.example.org.</translation>
    </message>
    <message>
        <source>The desktop&apos;s start list cannot be changed (%1).</source>
        <translation>Die Autostart-Liste des Desktops kann nicht geändert werden (%1).</translation>
    </message>
    <message>
        <source>Language:</source>
        <translation>Sprache:</translation>
    </message>
    <message>
        <source>System default</source>
        <translation>Systemvorgabe</translation>
    </message>
    <message>
        <source>The language changes at the next start.</source>
        <translation>Die Sprache wechselt beim nächsten Start.</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>Sprache</translation>
    </message>
</context>
<context>
    <name>ShownExport</name>
    <message>
        <source>Export shown matches</source>
        <translation>Angezeigte Matches exportieren</translation>
    </message>
    <message>
        <source>CSV file (*.csv);;All files (*)</source>
        <translation>CSV-Datei (*.csv);;Alle Dateien (*)</translation>
    </message>
</context>
<context>
    <name>SingleInstance</name>
    <message>
        <source>--log-file was not applied: &quot;%1&quot; is not a full path.</source>
        <extracomment>--log-file is a command-line option, not translated; %1 is the path given.</extracomment>
        <translation>--log-file wurde nicht übernommen: „%1“ ist kein vollständiger Pfad.</translation>
    </message>
    <message>
        <source>--log-file was not applied: the running copy cannot change its log.</source>
        <translation>--log-file wurde nicht übernommen: Die laufende Instanz kann ihr Log nicht wechseln.</translation>
    </message>
    <message>
        <source>The running copy does not know this request.</source>
        <translation>Die laufende Instanz kennt diese Anfrage nicht.</translation>
    </message>
    <message>
        <source>--log-file was not applied: the running copy follows %1, named when it was started. Quit it and start again to follow another log.</source>
        <translation>--log-file wurde nicht übernommen: Die laufende Instanz verfolgt %1, beim Start angegeben. Beende sie und starte neu, um einem anderen Log zu folgen.</translation>
    </message>
    <message>
        <source>--log-file was not applied: %1 is not a file.</source>
        <translation>--log-file wurde nicht übernommen: %1 ist keine Datei.</translation>
    </message>
    <message>
        <source>The running copy follows %1 now; it stays the chosen log until File &gt; Find automatically.</source>
        <translation>Die laufende Instanz verfolgt jetzt %1; es bleibt das gewählte Log, bis du Datei &gt; Automatisch finden wählst.</translation>
    </message>
    <message>
        <source>--log-file was not applied: the running copy takes no options from a later start. Quit it and start again with them.</source>
        <translation>--log-file wurde nicht übernommen: Die laufende Instanz übernimmt keine Optionen eines späteren Starts. Beende sie und starte neu mit diesen Optionen.</translation>
    </message>
    <message>
        <source>--log-file was not applied: the running copy does not answer.</source>
        <translation>--log-file wurde nicht übernommen: Die laufende Instanz antwortet nicht.</translation>
    </message>
</context>
<context>
    <name>Statistics</name>
    <message>
        <source>%1: %2 won of %3 played</source>
        <extracomment>%1 is the mode (1v1, 2v2 or 3v3).</extracomment>
        <translation>%1: %2 von %3 gewonnen</translation>
    </message>
    <message>
        <source>Matches you only watched, aborted ones, last stands and matches against the computer count in no ratio.</source>
        <translation>Matches, denen du nur zugeschaut hast, abgebrochene, Last Stands und Matches gegen den Computer zählen nicht zur Winrate.</translation>
    </message>
    <message>
        <source>1v1 %1 · 2v2 %2 · 3v3 %3   total time: %4</source>
        <extracomment>In the status bar: the win ratios of 1v1, 2v2 and 3v3, then the time played.</extracomment>
        <translation>1v1 %1 · 2v2 %2 · 3v3 %3   Gesamtzeit: %4</translation>
    </message>
    <message>
        <source>In all: %1 won, %2 lost</source>
        <extracomment>Every match won or lost, of any mode, in a ratio or not.</extracomment>
        <translation>Insgesamt: %1 gewonnen, %2 verloren</translation>
    </message>
</context>
<context>
    <name>StatisticsWindow</name>
    <message>
        <source>Games</source>
        <translation>Spiele</translation>
    </message>
    <message>
        <source>Wins</source>
        <translation>Siege</translation>
    </message>
    <message>
        <source>Losses</source>
        <translation>Niederlagen</translation>
    </message>
    <message>
        <source>Win ratio</source>
        <translation>Winrate</translation>
    </message>
    <message>
        <source>Statistics</source>
        <translation>Statistik</translation>
    </message>
    <message>
        <source>Modes and races</source>
        <translation>Modi und Rassen</translation>
    </message>
    <message>
        <source>Race against race</source>
        <translation>Rasse gegen Rasse</translation>
    </message>
    <message>
        <source>Maps</source>
        <translation>Karten</translation>
    </message>
    <message>
        <source>Opponents</source>
        <translation>Gegner</translation>
    </message>
    <message>
        <source>Without a reporter</source>
        <translation>Ohne Konto</translation>
    </message>
    <message numerus="yes">
        <source>All %n matches</source>
        <translation>
            <numerusform>%n Match</numerusform>
            <numerusform>Alle %n Matches</numerusform>
        </translation>
    </message>
    <message>
        <source>The %1 of %2 matches shown in the list</source>
        <translation>Die %1 angezeigten von %2 Matches</translation>
    </message>
    <message>
        <source>: %1 played, %2 watched, %3 against the computer, %4 aborted; %5 won, %6 lost</source>
        <extracomment>Follows &quot;All 12 matches&quot; or &quot;The 5 of 12 matches shown in the list&quot;.</extracomment>
        <translation>: %1 gespielt, %2 zugeschaut, %3 gegen den Computer, %4 abgebrochen; %5 gewonnen, %6 verloren</translation>
    </message>
    <message>
        <source> (ratio %1)</source>
        <extracomment>The share of decided matches won, such as 0.67.</extracomment>
        <translation> (Winrate %1)</translation>
    </message>
    <message>
        <source>, %1 h %2 min played.</source>
        <extracomment>%1 hours and %2 minutes.</extracomment>
        <translation>, %1&#xa0;h&#xa0;%2&#xa0;min gespielt.</translation>
    </message>
    <message>
        <source>Mode</source>
        <translation>Modus</translation>
    </message>
    <message>
        <source>All</source>
        <extracomment>The row of every mode together.</extracomment>
        <translation>Alle</translation>
    </message>
    <message>
        <source>Your race</source>
        <translation>Eigene Rasse</translation>
    </message>
    <message>
        <source>Map</source>
        <translation>Karte</translation>
    </message>
    <message>
        <source>Win ratio per mode</source>
        <translation>Winrate pro Modus</translation>
    </message>
    <message>
        <source>Win ratio per own race</source>
        <translation>Winrate nach eigener Rasse</translation>
    </message>
    <message>
        <source>Win ratio of each own race against each opposing race</source>
        <translation>Winrate jeder eigenen Rasse gegen jede gegnerische Rasse</translation>
    </message>
    <message>
        <source>Win ratio per map</source>
        <translation>Winrate pro Karte</translation>
    </message>
    <message>
        <source>Win ratio per opponent</source>
        <translation>Winrate pro Gegner</translation>
    </message>
    <message>
        <source>Account</source>
        <translation>Konto</translation>
    </message>
    <message>
        <source>Chart of the win ratio per week and the matches per day</source>
        <translation>Diagramm der Winrate pro Woche und der Matches pro Tag</translation>
    </message>
    <message>
        <source>vs
%1</source>
        <extracomment>A column&apos;s header in two lines: &quot;vs&quot;, then the opposing race.</extracomment>
        <translation>vs
%1</translation>
    </message>
    <message>
        <source>%1 against %2: 1 game, %3 won, %4 lost</source>
        <extracomment>%1 is the user&apos;s race, %2 the opponent&apos;s.</extracomment>
        <translation>%1 gegen %2: 1 Spiel, %3 gewonnen, %4 verloren</translation>
    </message>
    <message numerus="yes">
        <source>%1 against %2: %n games, %3 won, %4 lost</source>
        <translation>
            <numerusform>%1 gegen %2: %n Spiel, %3 gewonnen, %4 verloren</numerusform>
            <numerusform>%1 gegen %2: %n Spiele, %3 gewonnen, %4 verloren</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>TrayIcon</name>
    <message>
        <source>Show window</source>
        <translation>Fenster anzeigen</translation>
    </message>
    <message>
        <source>Send reports now</source>
        <translation>Berichte jetzt senden</translation>
    </message>
    <message>
        <source>Statistics...</source>
        <translation>Statistik...</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>Beenden</translation>
    </message>
    <message>
        <source>OSTREL reporter: %1</source>
        <extracomment>The tray icon&apos;s tooltip: %1 is what the program is doing.</extracomment>
        <translation>OSTREL reporter: %1</translation>
    </message>
    <message>
        <source>a match</source>
        <translation>einem Match</translation>
    </message>
    <message>
        <source>Report sent</source>
        <translation>Bericht gesendet</translation>
    </message>
    <message>
        <source>The league has taken the report of %1 at last.</source>
        <translation>Die Liga hat den Bericht zu %1 endlich angenommen.</translation>
    </message>
    <message>
        <source>Report not sent</source>
        <translation>Bericht nicht gesendet</translation>
    </message>
    <message>
        <source>The report of %1 has not reached the league since %2. It is sent again by itself.</source>
        <translation>Der Bericht zu %1 hat die Liga seit %2 nicht erreicht. Er wird von selbst erneut gesendet.</translation>
    </message>
</context>
<context>
    <name>main</name>
    <message>
        <source>OSTREL reporter already runs.</source>
        <translation>OSTREL reporter läuft bereits.</translation>
    </message>
</context>
</TS>
