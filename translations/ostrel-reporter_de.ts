<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>Application</name>
    <message>
        <source>The list of earlier matches could not be read, so a new one was started. The old file was kept as %1.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Matches cannot be saved in %1, so the matches played now will not be in the list after the program ends. Until then they are listed and reported to the league as usual. To keep them, make that folder writable or free some disk space, then start the program again.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Match history</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Autostart</name>
    <message>
        <source>&amp;Start with the desktop</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Start with Windows</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ChartWidget</name>
    <message>
        <source>No match in the period shown</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Win ratio per week (wins of decided games)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1%</source>
        <extracomment>A percentage on the chart&apos;s axis.</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>week of %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Matches per day</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CommandLine</name>
    <message>
        <source>Follows the log of Dawn of War II - Retribution, lists every Vantor match and reports it to the league.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Follow this game log (warnings.txt).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>path</source>
        <extracomment>The value&apos;s name in the help: --log-file &lt;path&gt;.</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Report to this league service (scheme, host and port).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>url</source>
        <extracomment>The value&apos;s name in the help: --league-url &lt;url&gt;.</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Write the program&apos;s debug lines.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Start in the tray without showing the window (when there is a tray).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ask the running copy to quit (its reports are kept) and wait until it has ended; starts nothing. Exit code 0: none ran, 2: it has ended, 1: it still runs.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>--league-url was not applied: the running copy keeps the league address it started with. Quit it (File &gt; Exit) and start again with --league-url.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>--verbose was not applied: the running copy writes its debug lines only when started with --verbose.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>DesktopShell</name>
    <message>
        <source>Still running in the tray: matches are listed and reported.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Settings...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>This build has no league address, so finished matches are listed and their reports kept, not sent. Give the league&apos;s address in File &gt; Settings (it is kept as &quot;leagueUrl&quot; in %1) or start the program with --league-url, and they are sent at the next start.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No league address yet: reports are kept until one is set</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>FileManager</name>
    <message>
        <source>Show replay in folder</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The replay is not in the archive (any more): %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No file manager could be started to show the replay. It is here: %1</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>FilterBar</name>
    <message>
        <source>Find a player or map (Ctrl+F)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>All modes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Any result</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>All time</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Today</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Last 7 days</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Last 30 days</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>From... to...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Any report state</source>
        <extracomment>Report states to filter by: the league has it, it waits, it was refused.</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sent</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Waiting</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Refused</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>All accounts</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Clear</source>
        <extracomment>Clears the filter.</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Show every match (Escape)</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>InfoWindow</name>
    <message>
        <source>Replay info</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Game info</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Players</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Steam id %1, name not known yet</source>
        <extracomment>%1 is the player&apos;s Steam id.</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>What was sent</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Nothing sent yet.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save replay as...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Accepted by the league at %1.</source>
        <extracomment>%1 is a date and time.</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Not accepted by the league yet.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>1 failed try.</source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>%n failed tries.</source>
        <translation type="unfinished">
            <numerusform></numerusform>
            <numerusform></numerusform>
        </translation>
    </message>
    <message>
        <source>Last refusal: %1</source>
        <extracomment>%1 is the league&apos;s answer, or why the report did not get through.</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The report is not kept.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The replay of this match was not found</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save replay as</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Replays (*.rec)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>
The replay could not be saved as %1.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Observers</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Team %1</source>
        <extracomment>%1 is the team&apos;s number.</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 - aborted</source>
        <extracomment>%1 is &quot;Team 1&quot; or &quot;Team 2&quot;.</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 - won</source>
        <extracomment>%1 is &quot;Team 1&quot; or &quot;Team 2&quot;.</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 - lost</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 (aborted)</source>
        <extracomment>%1 is &quot;Team 1 - won&quot; or &quot;Team 1 - lost&quot;.</extracomment>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ListDelegate</name>
    <message>
        <source>unranked</source>
        <extracomment>A player without a ranking in the league.</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>rank: %1</source>
        <extracomment>%1 is the player&apos;s ranking.</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 (you)</source>
        <extracomment>%1 is the user&apos;s own name in the list of players.</extracomment>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>LogChooser</name>
    <message>
        <source>Choose the game&apos;s log file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Game log (warnings.txt)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>All files (*)</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>Fraymark</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>File</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;View</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Choose log file...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Find automatically</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Export shown matches...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Exit</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Statistics...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Show info</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Show replay in folder</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Send again</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Send reports now</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>F5</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Vantor - Recent Matches</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Proton</source>
        <extracomment>Where the game&apos;s log lies, shown as &quot;Log (Proton)&quot; in the status bar.</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Wine</source>
        <extracomment>Where the game&apos;s log lies, shown as &quot;Log (Wine)&quot; in the status bar.</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Documents</source>
        <extracomment>The user&apos;s Documents folder, where the game&apos;s log lies: &quot;Log (Documents)&quot;.</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>1 report</source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>%n reports</source>
        <translation type="unfinished">
            <numerusform></numerusform>
            <numerusform></numerusform>
        </translation>
    </message>
    <message>
        <source>Matches not saved yet</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The league did not take the report: %1. Its address may be wrong, or it is down for maintenance. The reports wait and go again by themselves, and at the next start.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>If it lasts, ask the league whether its address has changed.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Every report has been sent.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sending %1...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 sent.</source>
        <extracomment>%1 is a count of reports, such as &quot;3 reports&quot;.</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 not sent: %2.</source>
        <extracomment>%1 is a count of reports, %2 the league&apos;s reason.</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 sent, %2 not sent: %3.</source>
        <extracomment>%1 and %2 are counts of reports, %3 the league&apos;s reason.</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Idle</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Initializing</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Awaiting match start...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Game loading...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Game in progress...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Reporting result...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Stopped</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Reading log (%1)</source>
        <extracomment>%1 is where the log lies: Proton, Wine, Documents or the file&apos;s name.</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Log (%1)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No game running</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Game running, no log found</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Log of another mod: %1</source>
        <extracomment>%1 is the name of the game&apos;s modification.</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>1 report waiting</source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>%n reports waiting</source>
        <translation type="unfinished">
            <numerusform></numerusform>
            <numerusform></numerusform>
        </translation>
    </message>
    <message>
        <source>Cannot open log file: %1</source>
        <extracomment>%1 is the system&apos;s reason, such as &quot;No such file or directory&quot;.</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Error</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>1 place</source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>%n places</source>
        <translation type="unfinished">
            <numerusform></numerusform>
            <numerusform></numerusform>
        </translation>
    </message>
    <message>
        <source>%1
Game running, but its log was not found in %2.</source>
        <extracomment>%1 is the reason the log could not be read, %2 how many places were looked in.</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Looked for:
</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Update OSTREL reporter</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>There&apos;s a new version available.

Version %1 is available; this is version %2.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The matches could not be written to %1: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Export shown matches</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>MatchFacts</name>
    <message>
        <source>Chaos</source>
        <extracomment>A race of the game.</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Eldar</source>
        <extracomment>A race of the game.</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Imperial Guard</source>
        <extracomment>A race of the game.</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Orks</source>
        <extracomment>A race of the game.</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Space Marines</source>
        <extracomment>A race of the game.</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Tyranids</source>
        <extracomment>A race of the game.</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Won</source>
        <extracomment>The match&apos;s result for the user.</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Lost</source>
        <extracomment>The match&apos;s result for the user.</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Aborted</source>
        <extracomment>The match&apos;s result for the user: it was abandoned.</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Against the computer</source>
        <extracomment>The match&apos;s result for the user: played with a computer player.</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Left in the lobby</source>
        <extracomment>The match&apos;s result for the user: the game was left before the match began.</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Watched</source>
        <extracomment>The match&apos;s result for the user: only watched it.</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>1v1</source>
        <extracomment>The match&apos;s mode: one player against one.</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>2v2</source>
        <extracomment>The match&apos;s mode: two players against two.</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>3v3</source>
        <extracomment>The match&apos;s mode: three players against three.</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>laststand</source>
        <extracomment>The match&apos;s mode: the game&apos;s Last Stand, players together against waves.</extracomment>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>MatchFilterProxy</name>
    <message>
        <source>Shown: %1 of %2 matches   </source>
        <extracomment>%1 matches are shown of %2; the statistics follow on the same line.</extracomment>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>MatchHistory</name>
    <message>
        <source>AI player</source>
        <extracomment>A computer player, in place of a name.</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Player %1</source>
        <extracomment>In place of a name not known yet; %1 is a number the game gave the player.
----------
In place of a name not known yet; %1 is the end of the player&apos;s Steam id.</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The list of matches could not be opened (%1). The matches played now are listed and their reports wait until they are saved; opening it is tried again on its own. Close the program that holds the file or free disk space, and keep this program running.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The list of matches could not be saved (%1). The new matches are kept in memory and their reports wait until they are saved; saving is tried again on its own. Free disk space or close the program that holds the file, and keep this program running.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>MatchListModel</name>
    <message>
        <source>Match ID</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Mode</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Players</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Map</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Duration</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Status</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Time</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> (Steam id %1)</source>
        <extracomment>After a player&apos;s name in the tooltip: %1 is the player&apos;s Steam id.</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 humans: no mode</source>
        <extracomment>%1 is how many human players the match had; no mode has that count.</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Team 1: </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Team 2: </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Observers: </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ended at %1 by the game&apos;s log</source>
        <extracomment>%1 is the time of day the game&apos;s log gives, such as 21:14:05.20.</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> vs </source>
        <extracomment>Between the two sides&apos; players: &quot;Alice, Bob vs Carol, Dave&quot;.</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>OK</source>
        <extracomment>The report&apos;s state: the league has the report.
----------
%1 is a time, or a date and time on another day.</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Reported to the league</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Reported at %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>sending...</source>
        <extracomment>The report&apos;s state: on its way to the league.</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sending the report to the league</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Refused</source>
        <extracomment>The report&apos;s state: the league refused it for good.</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Refused by the league</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>
Not sent again by itself: Send again (F5) tries once more.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>not sent</source>
        <extracomment>The report&apos;s state: not with the league yet.
----------
%1 is why the report did not get through, %2 a time, or a date and time.</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Waiting for a league address</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Not yet saved: the match is kept in memory and its report is sent once it is saved.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Not sent yet, next try %1</source>
        <extracomment>%1 is a time, or a date and time on another day.</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Not sent yet</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1, next try %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Aborted (your side was named the winner; counts in no ratio)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Aborted (the other side was named the winner; counts in no ratio)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Aborted (no winner; counts in no ratio)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Against the computer (counts in no ratio)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 on %2</source>
        <extracomment>%1 is the mode (such as 2v2), %2 the map.</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A match</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1, %2</source>
        <extracomment>%1 names the match (&quot;2v2 on Hive City&quot;), %2 is when it ended.</extracomment>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>MatchStore</name>
    <message>
        <source>The list of matches in %1 was written by a newer version of this program, which this version may not change. It was left as it is: its matches are listed, and their reports are left to the newer version. The matches played now are kept in %2 and reported as usual. To have every match in one list again, use the newer version.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The list of matches in %1 was written by a newer version of this program, which this version cannot read. It was left as it is, and its reports are left to the newer version. The matches played now are kept in %2 and reported as usual. To see every match again, use the newer version.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>MatchTable</name>
    <message>
        <source>Clear the filter</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Start the game with Vantor; each finished match appears here and is reported to the league.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No match fits the filter.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>MessageBar</name>
    <message>
        <source>Details</source>
        <extracomment>Shows more about the message in the bar.</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Close this message</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>OpponentModel</name>
    <message>
        <source>Opponent</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Games</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Wins</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Losses</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Win ratio</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Last played</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ReportFailure</name>
    <message>
        <source>League not reachable (%1)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>no answer in time</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>League failed (%1)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>League busy (%1)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>League address wrong (%1): the league&apos;s address has moved%2; the league&apos;s new address is needed</source>
        <extracomment>A redirect the program does not follow with a report.</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> to %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>League refuses access (%1)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>League address wrong or league closed (%1)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Refused by the league (%1)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>League answer not understood (%1)</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SettingsDialog</name>
    <message>
        <source>Settings</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Desktop</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Keep running in the tray when the window is closed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Start with the desktop</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Game log</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Find the game&apos;s log automatically</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Use this file:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Choose...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>League</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>League &amp;address:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Reports go there from the next start; the kept ones are sent then.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The desktop shows no tray.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Choose the game&apos;s log file, or let the program find it.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The league address is an http or https address with a host, such as https://league.example.org.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The desktop&apos;s start list cannot be changed (%1).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Language:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>System default</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The language changes at the next start.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ShownExport</name>
    <message>
        <source>Export shown matches</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>CSV file (*.csv);;All files (*)</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SingleInstance</name>
    <message>
        <source>--log-file was not applied: &quot;%1&quot; is not a full path.</source>
        <extracomment>--log-file is a command-line option, not translated; %1 is the path given.</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>--log-file was not applied: the running copy cannot change its log.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The running copy does not know this request.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>--log-file was not applied: the running copy follows %1, named when it was started. Quit it and start again to follow another log.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>--log-file was not applied: %1 is not a file.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The running copy follows %1 now; it stays the chosen log until File &gt; Find automatically.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>--log-file was not applied: the running copy takes no options from a later start. Quit it and start again with them.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>--log-file was not applied: the running copy does not answer.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Statistics</name>
    <message>
        <source>win ratio: %1/%2/%3   total time: %4</source>
        <extracomment>In the status bar: the win ratios of 1v1, 2v2 and 3v3, then the time played.</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1: %2 won of %3 played</source>
        <extracomment>%1 is the mode (1v1, 2v2 or 3v3).</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Matches you only watched, aborted ones, last stands and matches against the computer count in no ratio.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>StatisticsWindow</name>
    <message>
        <source>Games</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Wins</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Losses</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Win ratio</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Statistics</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Modes and races</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Race against race</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Maps</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Opponents</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Without a reporter</source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>All %n matches</source>
        <translation type="unfinished">
            <numerusform></numerusform>
            <numerusform></numerusform>
        </translation>
    </message>
    <message>
        <source>The %1 of %2 matches shown in the list</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>: %1 played, %2 watched, %3 against the computer, %4 aborted; %5 won, %6 lost</source>
        <extracomment>Follows &quot;All 12 matches&quot; or &quot;The 5 of 12 matches shown in the list&quot;.</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> (ratio %1)</source>
        <extracomment>The share of decided matches won, such as 0.67.</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>, %1 h %2 min played.</source>
        <extracomment>%1 hours and %2 minutes.</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Mode</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>All</source>
        <extracomment>The row of every mode together.</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Your race</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Map</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>vs %1</source>
        <extracomment>A column of the race against race table: %1 is the opponent&apos;s race.</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 against %2: %3 games, %4 won, %5 lost</source>
        <extracomment>%1 is the user&apos;s race, %2 the opponent&apos;s.</extracomment>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>TrayIcon</name>
    <message>
        <source>Show window</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Send reports now</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Statistics...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Quit</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>OSTREL reporter: %1</source>
        <extracomment>The tray icon&apos;s tooltip: %1 is what the program is doing.</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>a match</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Report sent</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The league has taken the report of %1 at last.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Report not sent</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The report of %1 has not reached the league since %2. It is sent again by itself.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>main</name>
    <message>
        <source>OSTREL reporter already runs.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
</TS>
