<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>Application</name>
    <message>
        <source>The list of earlier matches could not be read, so a new one was started. The old file was kept as %1.</source>
        <translation>Не удалось прочитать список прошлых матчей, поэтому начат новый. Старый файл сохранён как %1.</translation>
    </message>
    <message>
        <source>Matches cannot be saved in %1, so the matches played now will not be in the list after the program ends. Until then they are listed and reported to the league as usual. To keep them, make that folder writable or free some disk space, then start the program again.</source>
        <translation>Матчи не удаётся сохранить в %1, поэтому сыгранные сейчас матчи пропадут из списка после закрытия программы. До тех пор они показываются в списке и отправляются в лигу как обычно. Чтобы сохранить их, разрешите запись в эту папку или освободите место на диске, затем перезапустите программу.</translation>
    </message>
    <message>
        <source>Match history</source>
        <translation>История матчей</translation>
    </message>
    <message>
        <source>the disk is full</source>
        <translation>диск заполнен</translation>
    </message>
    <message>
        <source>the folder cannot be written to</source>
        <translation>в папку нельзя записывать</translation>
    </message>
    <message>
        <source>The daily backup of the history could not be written to %1: %2.</source>
        <extracomment>%1 is a folder, %2 the reason (e.g. &quot;the disk is full&quot;)</extracomment>
        <translation>Не удалось записать ежедневную резервную копию истории в %1: %2.</translation>
    </message>
    <message>
        <source>The history itself is unharmed. The backup is tried again each hour while the program runs: free some disk space or make the folder writable.</source>
        <translation>Сама история не пострадала. Пока программа работает, копия создаётся повторно каждый час: освободите место на диске или разрешите запись в папку.</translation>
    </message>
</context>
<context>
    <name>Autostart</name>
    <message>
        <source>&amp;Start with the desktop</source>
        <translation>&amp;Запускать при входе в систему</translation>
    </message>
    <message>
        <source>&amp;Start with Windows</source>
        <translation>&amp;Запускать вместе с Windows</translation>
    </message>
</context>
<context>
    <name>ChartWidget</name>
    <message>
        <source>No match in the period shown</source>
        <translation>Нет матчей за показанный период</translation>
    </message>
    <message>
        <source>Win ratio per week (wins of decided games)</source>
        <translation>Доля побед по неделям (только победы и поражения)</translation>
    </message>
    <message>
        <source>%1%</source>
        <extracomment>A percentage on the chart&apos;s axis.</extracomment>
        <translation>%1%</translation>
    </message>
    <message>
        <source>week of %1</source>
        <translation>неделя с %1</translation>
    </message>
    <message>
        <source>Matches per day</source>
        <translation>Матчи по дням</translation>
    </message>
</context>
<context>
    <name>CommandLine</name>
    <message>
        <source>Follows the log of Dawn of War II - Retribution, lists every Vantor match and reports it to the league.</source>
        <translation>Следит за журналом Dawn of War II - Retribution, ведёт список всех матчей Vantor и отправляет их результаты в лигу.</translation>
    </message>
    <message>
        <source>Follow this game log (warnings.txt).</source>
        <translation>Следить за этим журналом игры (warnings.txt).</translation>
    </message>
    <message>
        <source>path</source>
        <extracomment>The value&apos;s name in the help: --log-file &lt;path&gt;.</extracomment>
        <translation>путь</translation>
    </message>
    <message>
        <source>Report to this league service (scheme, host and port).</source>
        <translation>Отправлять отчёты на этот сервис лиги (схема, хост и порт).</translation>
    </message>
    <message>
        <source>url</source>
        <extracomment>The value&apos;s name in the help: --league-url &lt;url&gt;.</extracomment>
        <translation>адрес</translation>
    </message>
    <message>
        <source>Write the program&apos;s debug lines.</source>
        <translation>Выводить отладочные сообщения программы.</translation>
    </message>
    <message>
        <source>Start in the tray without showing the window (when there is a tray).</source>
        <translation>Запуститься в трее, не показывая окно (если трей есть).</translation>
    </message>
    <message>
        <source>Ask the running copy to quit (its reports are kept) and wait until it has ended; starts nothing. Exit code 0: none ran, 2: it has ended, 1: it still runs.</source>
        <translation>Попросить запущенную копию завершиться (её отчёты сохраняются) и дождаться её завершения; ничего не запускает. Код возврата 0: копия не была запущена, 2: копия завершилась, 1: копия всё ещё работает.</translation>
    </message>
    <message>
        <source>--league-url was not applied: the running copy keeps the league address it started with. Quit it (File &gt; Exit) and start again with --league-url.</source>
        <translation>--league-url не применён: запущенная копия сохраняет адрес лиги, с которым была запущена. Закройте её (Файл &gt; Выход) и запустите снова с --league-url.</translation>
    </message>
    <message>
        <source>--verbose was not applied: the running copy writes its debug lines only when started with --verbose.</source>
        <translation>--verbose не применён: запущенная копия выводит отладочные сообщения, только если была запущена с --verbose.</translation>
    </message>
</context>
<context>
    <name>DesktopShell</name>
    <message>
        <source>Still running in the tray: matches are listed and reported.</source>
        <translation>Программа работает в трее: матчи попадают в список и отправляются в лигу.</translation>
    </message>
    <message>
        <source>This build has no league address, so finished matches are listed and their reports kept, not sent. Give the league&apos;s address in File &gt; Settings (it is kept as &quot;leagueUrl&quot; in %1) or start the program with --league-url, and they are sent at the next start.</source>
        <translation>В этой сборке нет адреса лиги, поэтому завершённые матчи попадают в список, а их отчёты сохраняются, но не отправляются. Укажите адрес лиги в меню Файл &gt; Настройки (он хранится как «leagueUrl» в %1) или запустите программу с --league-url, и при следующем запуске отчёты будут отправлены.</translation>
    </message>
    <message>
        <source>No league address yet: reports are kept until one is set</source>
        <translation>Адрес лиги не задан: отчёты хранятся, пока его не укажут</translation>
    </message>
    <message>
        <source>&amp;Settings...</source>
        <translation>&amp;Настройки...</translation>
    </message>
</context>
<context>
    <name>Dossier</name>
    <message>
        <source>%1 on %2</source>
        <extracomment>the mode, then the map: &quot;2v2 on Calderis River&quot;</extracomment>
        <translation>%1 на карте %2</translation>
    </message>
    <message>
        <source>ranking %1</source>
        <translation>место %1</translation>
    </message>
    <message>
        <source>First meeting</source>
        <translation>Первая встреча</translation>
    </message>
    <message>
        <source>as opponent %1</source>
        <translation>в роли соперника: %1</translation>
    </message>
    <message>
        <source>as ally %1</source>
        <translation>в роли союзника: %1</translation>
    </message>
    <message>
        <source>at an unknown date</source>
        <translation>в неизвестный день</translation>
    </message>
    <message>
        <source>against</source>
        <translation>против</translation>
    </message>
    <message>
        <source>with</source>
        <translation>вместе</translation>
    </message>
    <message>
        <source>Last met %1 on %2 (%3: %4)</source>
        <extracomment>when, the map, then &quot;against&quot;/&quot;with&quot; and the result: &quot;Last met 12/3/26 on Mirage (against: Won)&quot;</extracomment>
        <translation>Последняя встреча %1 на карте %2 (%3: %4)</translation>
    </message>
    <message>
        <source>Races against you: %1</source>
        <translation>Расы против вас: %1</translation>
    </message>
    <message>
        <source>Note: %1</source>
        <translation>Заметка: %1</translation>
    </message>
    <message>
        <source>Tags: %1</source>
        <translation>Теги: %1</translation>
    </message>
    <message>
        <source>opponent</source>
        <translation>соперник</translation>
    </message>
    <message>
        <source>ally</source>
        <translation>союзник</translation>
    </message>
    <message>
        <source>1 game, %1–%2</source>
        <extracomment>games, then won–lost: &quot;3 games, 2–1&quot;</extracomment>
        <translation>1 игра, %1–%2</translation>
    </message>
    <message>
        <source>observer</source>
        <translation>наблюдатель</translation>
    </message>
    <message numerus="yes">
        <source>%n games, %1–%2</source>
        <extracomment>games, then won–lost: &quot;3 games, 2–1&quot;</extracomment>
        <translation>
            <numerusform>%n игра, %1–%2</numerusform>
            <numerusform>%n игры, %1–%2</numerusform>
            <numerusform>%n игр, %1–%2</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>DossierPanel</name>
    <message>
        <source>Close</source>
        <translation>Закрыть</translation>
    </message>
    <message>
        <source>Close the players of the coming match</source>
        <translation>Закрыть сведения об игроках предстоящего матча</translation>
    </message>
    <message>
        <source>Coming up: %1</source>
        <extracomment>above the players of a match that loads; &quot;2v2 on Calderis River&quot;</extracomment>
        <translation>Начинается матч: %1</translation>
    </message>
    <message>
        <source>Opponent</source>
        <translation>Соперник</translation>
    </message>
    <message>
        <source>Ally</source>
        <translation>Союзник</translation>
    </message>
    <message>
        <source>Add note...</source>
        <translation>Добавить заметку...</translation>
    </message>
    <message>
        <source>Edit note...</source>
        <translation>Изменить заметку...</translation>
    </message>
    <message>
        <source>No other player yet.</source>
        <translation>Других игроков пока нет.</translation>
    </message>
    <message>
        <source>Observer</source>
        <translation>Наблюдатель</translation>
    </message>
</context>
<context>
    <name>FileManager</name>
    <message>
        <source>Show replay in folder</source>
        <translation>Показать реплей в папке</translation>
    </message>
    <message>
        <source>The replay is not in the archive (any more): %1</source>
        <translation>Реплея (уже) нет в архиве: %1</translation>
    </message>
    <message>
        <source>No file manager could be started to show the replay. It is here: %1</source>
        <translation>Не удалось запустить файловый менеджер, чтобы показать реплей. Он находится здесь: %1</translation>
    </message>
</context>
<context>
    <name>FilterBar</name>
    <message>
        <source>Find a player or map (Ctrl+F)</source>
        <translation>Поиск игрока или карты (Ctrl+F)</translation>
    </message>
    <message>
        <source>All modes</source>
        <translation>Все режимы</translation>
    </message>
    <message>
        <source>Any result</source>
        <translation>Любой результат</translation>
    </message>
    <message>
        <source>All time</source>
        <translation>За всё время</translation>
    </message>
    <message>
        <source>Today</source>
        <translation>Сегодня</translation>
    </message>
    <message>
        <source>Last 7 days</source>
        <translation>Последние 7 дней</translation>
    </message>
    <message>
        <source>Last 30 days</source>
        <translation>Последние 30 дней</translation>
    </message>
    <message>
        <source>From... to...</source>
        <translation>С... по...</translation>
    </message>
    <message>
        <source>Any report state</source>
        <extracomment>Report states to filter by: the league has it, it waits, it was refused.</extracomment>
        <translation>Любой статус отчёта</translation>
    </message>
    <message>
        <source>Sent</source>
        <translation>Отправлен</translation>
    </message>
    <message>
        <source>Waiting</source>
        <translation>В очереди</translation>
    </message>
    <message>
        <source>Refused</source>
        <translation>Отклонён</translation>
    </message>
    <message>
        <source>All accounts</source>
        <translation>Все аккаунты</translation>
    </message>
    <message>
        <source>Clear</source>
        <extracomment>Clears the filter.</extracomment>
        <translation>Сбросить</translation>
    </message>
    <message>
        <source>Show every match (Escape)</source>
        <translation>Показать все матчи (Esc)</translation>
    </message>
    <message>
        <source>Show the matches with every player</source>
        <translation>Показать матчи со всеми игроками</translation>
    </message>
    <message>
        <source>Find a player or map</source>
        <translation>Поиск игрока или карты</translation>
    </message>
    <message>
        <source>Mode</source>
        <translation>Режим</translation>
    </message>
    <message>
        <source>Result</source>
        <translation>Результат</translation>
    </message>
    <message>
        <source>Period</source>
        <translation>Период</translation>
    </message>
    <message>
        <source>From</source>
        <translation>Начало периода</translation>
    </message>
    <message>
        <source>To</source>
        <translation>Конец периода</translation>
    </message>
    <message>
        <source>Report state</source>
        <translation>Статус отчёта</translation>
    </message>
    <message>
        <source>Steam account</source>
        <translation>Аккаунт Steam</translation>
    </message>
    <message>
        <source>With %1 ✕</source>
        <extracomment>the filter of the matches with one player; the button clears it</extracomment>
        <translation>С игроком %1 ✕</translation>
    </message>
</context>
<context>
    <name>HistoryFileActions</name>
    <message>
        <source>Import history</source>
        <translation>Импорт истории</translation>
    </message>
    <message>
        <source>The matches, notes and pins of %1 are added to this history. Matches already here are not added twice.</source>
        <translation>Матчи, заметки и закреплённые реплеи из %1 добавляются в эту историю. Матчи, которые в ней уже есть, повторно не добавляются.</translation>
    </message>
    <message>
        <source>Also send the reports of imported matches the league has not accepted</source>
        <translation>Также отправить отчёты об импортированных матчах, которые лига не приняла</translation>
    </message>
    <message>
        <source>Import</source>
        <translation>Импортировать</translation>
    </message>
    <message>
        <source>Export history</source>
        <translation>Экспорт истории</translation>
    </message>
    <message>
        <source>Match history (*.sqlite);;All files (*)</source>
        <translation>История матчей (*.sqlite);;Все файлы (*)</translation>
    </message>
    <message>
        <source>Also copy the replays of the matches into the folder %1?</source>
        <translation>Также скопировать реплеи матчей в папку %1?</translation>
    </message>
    <message>
        <source>Restore history</source>
        <translation>Восстановление истории</translation>
    </message>
    <message>
        <source>Choose the backup to put in place of the history. The history as it is now is kept in a file beside it. The program closes to do it: start it again to see the restored history.</source>
        <translation>Выберите резервную копию, которая заменит историю. Текущая история сохраняется в файле рядом с ней. Для этого программа закроется: запустите её снова, чтобы увидеть восстановленную историю.</translation>
    </message>
    <message>
        <source>Date</source>
        <translation>Дата</translation>
    </message>
    <message>
        <source>Matches</source>
        <translation>Матчей</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Размер</translation>
    </message>
    <message>
        <source>unreadable</source>
        <translation>не читается</translation>
    </message>
    <message>
        <source>Restore and close</source>
        <translation>Восстановить и закрыть</translation>
    </message>
    <message numerus="yes">
        <source>The history was exported; copying the replays was stopped after %n.</source>
        <translation>
            <numerusform>История экспортирована; копирование реплеев остановлено после %n реплея.</numerusform>
            <numerusform>История экспортирована; копирование реплеев остановлено после %n реплеев.</numerusform>
            <numerusform>История экспортирована; копирование реплеев остановлено после %n реплеев.</numerusform>
        </translation>
    </message>
    <message>
        <source>The export was stopped.</source>
        <translation>Экспорт остановлен.</translation>
    </message>
    <message>
        <source>The history could not be exported: %1</source>
        <translation>Не удалось экспортировать историю: %1</translation>
    </message>
    <message numerus="yes">
        <source>The history was exported with %n replays.</source>
        <translation>
            <numerusform>История экспортирована вместе с %n реплеем.</numerusform>
            <numerusform>История экспортирована вместе с %n реплеями.</numerusform>
            <numerusform>История экспортирована вместе с %n реплеями.</numerusform>
        </translation>
    </message>
    <message>
        <source>The history was exported.</source>
        <translation>История экспортирована.</translation>
    </message>
    <message>
        <source>The history could not be imported: %1</source>
        <translation>Не удалось импортировать историю: %1</translation>
    </message>
    <message>
        <source>The import was stopped.</source>
        <translation>Импорт остановлен.</translation>
    </message>
    <message>
        <source>Added %1, skipped %2 already here, merged %3</source>
        <translation>Добавлено: %1, пропущено (уже есть): %2, объединено: %3</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Отмена</translation>
    </message>
    <message>
        <source>There is no backup of the history yet. One is made each day the program runs, in %1.</source>
        <translation>Резервных копий истории пока нет. Копия создаётся в папке %1 каждый день, когда работает программа.</translation>
    </message>
    <message>
        <source>The history is not kept in a file this time: there is nothing to export.</source>
        <translation>Сейчас история не хранится в файле: экспортировать нечего.</translation>
    </message>
    <message>
        <source>Exporting the history...</source>
        <translation>Экспорт истории...</translation>
    </message>
    <message>
        <source>The history is not kept in a file this time: nothing can be imported into it.</source>
        <translation>Сейчас история не хранится в файле: импортировать в неё ничего нельзя.</translation>
    </message>
    <message>
        <source>Importing the history...</source>
        <translation>Импорт истории...</translation>
    </message>
    <message>
        <source>damaged</source>
        <extracomment>in the Matches column of a backup that cannot be restored</extracomment>
        <translation>повреждена</translation>
    </message>
    <message>
        <source>SQLite&apos;s check of this backup finds errors: it cannot be restored.</source>
        <translation>Проверка SQLite находит в этой резервной копии ошибки: восстановить её нельзя.</translation>
    </message>
    <message>
        <source>Checking the backups...</source>
        <translation>Проверка резервных копий...</translation>
    </message>
    <message>
        <source>The backup %1 is damaged or cannot be read: it is not restored.</source>
        <translation>Резервная копия %1 повреждена или не читается: она не восстановлена.</translation>
    </message>
    <message>
        <source>The history cannot be exported onto itself: %1 is the history the program keeps, or a file of it. Choose another file.</source>
        <translation>Нельзя экспортировать историю в саму себя: %1 — это история, которую ведёт программа, или один из её файлов. Выберите другой файл.</translation>
    </message>
</context>
<context>
    <name>HistoryTasks</name>
    <message>
        <source>the file is the history itself</source>
        <translation>файл и есть сама история</translation>
    </message>
</context>
<context>
    <name>InfoWindow</name>
    <message>
        <source>Replay info</source>
        <translation>Сведения о реплее</translation>
    </message>
    <message>
        <source>Game info</source>
        <translation>Сведения об игре</translation>
    </message>
    <message>
        <source>Players</source>
        <translation>Игроки</translation>
    </message>
    <message>
        <source>Steam id %1, name not known yet</source>
        <extracomment>%1 is the player&apos;s Steam id.</extracomment>
        <translation>Steam ID %1, имя пока неизвестно</translation>
    </message>
    <message>
        <source>What was sent</source>
        <translation>Что отправлено</translation>
    </message>
    <message>
        <source>Nothing sent yet.</source>
        <translation>Пока ничего не отправлено.</translation>
    </message>
    <message>
        <source>Save replay as...</source>
        <translation>Сохранить реплей как...</translation>
    </message>
    <message>
        <source>Accepted by the league at %1.</source>
        <extracomment>%1 is a date and time.</extracomment>
        <translation>Принят лигой %1.</translation>
    </message>
    <message>
        <source>Not accepted by the league yet.</source>
        <translation>Лигой ещё не принят.</translation>
    </message>
    <message>
        <source>1 failed try.</source>
        <translation>1 неудачная попытка.</translation>
    </message>
    <message numerus="yes">
        <source>%n failed tries.</source>
        <translation>
            <numerusform>%n неудачная попытка.</numerusform>
            <numerusform>%n неудачные попытки.</numerusform>
            <numerusform>%n неудачных попыток.</numerusform>
        </translation>
    </message>
    <message>
        <source>Last refusal: %1</source>
        <extracomment>%1 is the league&apos;s answer, or why the report did not get through.</extracomment>
        <translation>Последний отказ: %1</translation>
    </message>
    <message>
        <source>The report is not kept.</source>
        <translation>Отчёт не сохранён.</translation>
    </message>
    <message>
        <source>The replay of this match was not found</source>
        <translation>Реплей этого матча не найден</translation>
    </message>
    <message>
        <source>Save replay as</source>
        <translation>Сохранить реплей как</translation>
    </message>
    <message>
        <source>Replays (*.rec)</source>
        <translation>Реплеи (*.rec)</translation>
    </message>
    <message>
        <source>
The replay could not be saved as %1.</source>
        <translation>
Не удалось сохранить реплей как %1.</translation>
    </message>
    <message>
        <source>Observers</source>
        <translation>Наблюдатели</translation>
    </message>
    <message>
        <source>Team %1</source>
        <extracomment>%1 is the team&apos;s number.</extracomment>
        <translation>Команда %1</translation>
    </message>
    <message>
        <source>%1 - aborted</source>
        <extracomment>%1 is &quot;Team 1&quot; or &quot;Team 2&quot;.</extracomment>
        <translation>%1 — матч прерван</translation>
    </message>
    <message>
        <source>%1 - won</source>
        <extracomment>%1 is &quot;Team 1&quot; or &quot;Team 2&quot;.</extracomment>
        <translation>%1 — победа</translation>
    </message>
    <message>
        <source>%1 - lost</source>
        <translation>%1 — поражение</translation>
    </message>
    <message>
        <source>%1 (aborted)</source>
        <extracomment>%1 is &quot;Team 1 - won&quot; or &quot;Team 1 - lost&quot;.</extracomment>
        <translation>%1 (матч прерван)</translation>
    </message>
    <message>
        <source>Map: %1</source>
        <translation>Карта: %1</translation>
    </message>
</context>
<context>
    <name>ListDelegate</name>
    <message>
        <source>unranked</source>
        <extracomment>A player without a ranking in the league.</extracomment>
        <translation>вне рейтинга</translation>
    </message>
    <message>
        <source>rank: %1</source>
        <extracomment>%1 is the player&apos;s ranking.</extracomment>
        <translation>место: %1</translation>
    </message>
    <message>
        <source>%1 (you)</source>
        <extracomment>%1 is the user&apos;s own name in the list of players.</extracomment>
        <translation>%1 (вы)</translation>
    </message>
</context>
<context>
    <name>LogChooser</name>
    <message>
        <source>Choose the game&apos;s log file</source>
        <translation>Выбор файла журнала игры</translation>
    </message>
    <message>
        <source>Game log (warnings.txt)</source>
        <translation>Журнал игры (warnings.txt)</translation>
    </message>
    <message>
        <source>All files (*)</source>
        <translation>Все файлы (*)</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>&amp;View</source>
        <translation>&amp;Вид</translation>
    </message>
    <message>
        <source>Choose log file...</source>
        <translation>Выбрать файл журнала...</translation>
    </message>
    <message>
        <source>&amp;Show info</source>
        <translation>&amp;Подробности</translation>
    </message>
    <message>
        <source>Show replay in folder</source>
        <translation>Показать реплей в папке</translation>
    </message>
    <message>
        <source>Send again</source>
        <translation>Отправить снова</translation>
    </message>
    <message>
        <source>Send reports now</source>
        <translation>Отправить отчёты сейчас</translation>
    </message>
    <message>
        <source>F5</source>
        <translation>F5</translation>
    </message>
    <message>
        <source>Vantor - Recent Matches</source>
        <translation>Vantor — Последние матчи</translation>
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
        <translation>Документы</translation>
    </message>
    <message>
        <source>1 report</source>
        <translation>1 отчёт</translation>
    </message>
    <message numerus="yes">
        <source>%n reports</source>
        <translation>
            <numerusform>%n отчёт</numerusform>
            <numerusform>%n отчёта</numerusform>
            <numerusform>%n отчётов</numerusform>
        </translation>
    </message>
    <message>
        <source>Matches not saved yet</source>
        <translation>Матчи ещё не сохранены</translation>
    </message>
    <message>
        <source>The league did not take the report: %1. Its address may be wrong, or it is down for maintenance. The reports wait and go again by themselves, and at the next start.</source>
        <translation>Лига не приняла отчёт: %1. Возможно, её адрес неверен или на ней идут технические работы. Отчёты ждут и будут отправлены снова автоматически, а также при следующем запуске.</translation>
    </message>
    <message>
        <source>If it lasts, ask the league whether its address has changed.</source>
        <translation>Если это затянется, спросите в лиге, не сменился ли её адрес.</translation>
    </message>
    <message>
        <source>Every report has been sent.</source>
        <translation>Все отчёты отправлены.</translation>
    </message>
    <message>
        <source>Sending %1...</source>
        <translation>Отправка: %1...</translation>
    </message>
    <message>
        <source>%1 sent.</source>
        <extracomment>%1 is a count of reports, such as &quot;3 reports&quot;.</extracomment>
        <translation>Отправлено: %1.</translation>
    </message>
    <message>
        <source>%1 not sent: %2.</source>
        <extracomment>%1 is a count of reports, %2 the league&apos;s reason.</extracomment>
        <translation>Не отправлено: %1. Причина: %2.</translation>
    </message>
    <message>
        <source>%1 sent, %2 not sent: %3.</source>
        <extracomment>%1 and %2 are counts of reports, %3 the league&apos;s reason.</extracomment>
        <translation>Отправлено: %1, не отправлено: %2. Причина: %3.</translation>
    </message>
    <message>
        <source>Idle</source>
        <translation>Ожидание</translation>
    </message>
    <message>
        <source>Initializing</source>
        <translation>Инициализация</translation>
    </message>
    <message>
        <source>Awaiting match start...</source>
        <translation>Ожидание начала матча...</translation>
    </message>
    <message>
        <source>Game loading...</source>
        <translation>Загрузка игры...</translation>
    </message>
    <message>
        <source>Game in progress...</source>
        <translation>Идёт игра...</translation>
    </message>
    <message>
        <source>Reporting result...</source>
        <translation>Отправка результата...</translation>
    </message>
    <message>
        <source>Stopped</source>
        <translation>Остановлено</translation>
    </message>
    <message>
        <source>Reading log (%1)</source>
        <extracomment>%1 is where the log lies: Proton, Wine, Documents or the file&apos;s name.</extracomment>
        <translation>Чтение журнала (%1)</translation>
    </message>
    <message>
        <source>Log (%1)</source>
        <translation>Журнал (%1)</translation>
    </message>
    <message>
        <source>No game running</source>
        <translation>Игра не запущена</translation>
    </message>
    <message>
        <source>Game running, no log found</source>
        <translation>Игра запущена, журнал не найден</translation>
    </message>
    <message>
        <source>Log of another mod: %1</source>
        <extracomment>%1 is the name of the game&apos;s modification.</extracomment>
        <translation>Журнал другого мода: %1</translation>
    </message>
    <message>
        <source>1 report waiting</source>
        <translation>1 отчёт в очереди</translation>
    </message>
    <message numerus="yes">
        <source>%n reports waiting</source>
        <translation>
            <numerusform>%n отчёт в очереди</numerusform>
            <numerusform>%n отчёта в очереди</numerusform>
            <numerusform>%n отчётов в очереди</numerusform>
        </translation>
    </message>
    <message>
        <source>Cannot open log file: %1</source>
        <extracomment>%1 is the system&apos;s reason, such as &quot;No such file or directory&quot;.</extracomment>
        <translation>Не удаётся открыть файл журнала: %1</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Ошибка</translation>
    </message>
    <message>
        <source>1 place</source>
        <translation>1 месте</translation>
    </message>
    <message numerus="yes">
        <source>%n places</source>
        <translation>
            <numerusform>%n месте</numerusform>
            <numerusform>%n местах</numerusform>
            <numerusform>%n местах</numerusform>
        </translation>
    </message>
    <message>
        <source>%1
Game running, but its log was not found in %2.</source>
        <extracomment>%1 is the reason the log could not be read, %2 how many places were looked in.</extracomment>
        <translation>%1
Игра запущена, но её журнал не найден в %2.</translation>
    </message>
    <message>
        <source>Looked for:
</source>
        <translation>Где искали:
</translation>
    </message>
    <message>
        <source>Update OSTREL reporter</source>
        <translation>Обновление OSTREL reporter</translation>
    </message>
    <message>
        <source>There&apos;s a new version available.

Version %1 is available; this is version %2.</source>
        <translation>Доступна новая версия.

Вышла версия %1; у вас версия %2.</translation>
    </message>
    <message>
        <source>The matches could not be written to %1: %2</source>
        <translation>Не удалось записать матчи в %1: %2</translation>
    </message>
    <message>
        <source>Export shown matches</source>
        <translation>Экспорт показанных матчей</translation>
    </message>
    <message>
        <source>Note about the player...</source>
        <translation>Заметка об игроке...</translation>
    </message>
    <message>
        <source>Coming up: %1</source>
        <extracomment>the title of the notification of a match that loads</extracomment>
        <translation>Начинается матч: %1</translation>
    </message>
    <message>
        <source>&amp;File</source>
        <translation>&amp;Файл</translation>
    </message>
    <message>
        <source>&amp;Choose log file...</source>
        <translation>&amp;Выбрать файл журнала...</translation>
    </message>
    <message>
        <source>&amp;Find automatically</source>
        <translation>Находить &amp;автоматически</translation>
    </message>
    <message>
        <source>&amp;Export shown matches...</source>
        <translation>&amp;Экспорт показанных матчей...</translation>
    </message>
    <message>
        <source>Export &amp;history...</source>
        <translation>Экспорт &amp;истории...</translation>
    </message>
    <message>
        <source>&amp;Import history...</source>
        <translation>И&amp;мпорт истории...</translation>
    </message>
    <message>
        <source>&amp;Restore history...</source>
        <translation>Восс&amp;тановление истории...</translation>
    </message>
    <message>
        <source>E&amp;xit</source>
        <translation>В&amp;ыход</translation>
    </message>
    <message>
        <source>&amp;Statistics...</source>
        <translation>&amp;Статистика...</translation>
    </message>
    <message>
        <source>&amp;Replays...</source>
        <translation>&amp;Реплеи...</translation>
    </message>
    <message>
        <source>&amp;Players...</source>
        <translation>&amp;Игроки...</translation>
    </message>
</context>
<context>
    <name>MatchFacts</name>
    <message>
        <source>Chaos</source>
        <extracomment>A race of the game.</extracomment>
        <translation>Хаос</translation>
    </message>
    <message>
        <source>Eldar</source>
        <extracomment>A race of the game.</extracomment>
        <translation>Эльдары</translation>
    </message>
    <message>
        <source>Imperial Guard</source>
        <extracomment>A race of the game.</extracomment>
        <translation>Имперская гвардия</translation>
    </message>
    <message>
        <source>Orks</source>
        <extracomment>A race of the game.</extracomment>
        <translation>Орки</translation>
    </message>
    <message>
        <source>Space Marines</source>
        <extracomment>A race of the game.</extracomment>
        <translation>Космодесант</translation>
    </message>
    <message>
        <source>Tyranids</source>
        <extracomment>A race of the game.</extracomment>
        <translation>Тираниды</translation>
    </message>
    <message>
        <source>Won</source>
        <extracomment>The match&apos;s result for the user.</extracomment>
        <translation>Победа</translation>
    </message>
    <message>
        <source>Lost</source>
        <extracomment>The match&apos;s result for the user.</extracomment>
        <translation>Поражение</translation>
    </message>
    <message>
        <source>Aborted</source>
        <extracomment>The match&apos;s result for the user: it was abandoned.</extracomment>
        <translation>Прерван</translation>
    </message>
    <message>
        <source>Against the computer</source>
        <extracomment>The match&apos;s result for the user: played with a computer player.</extracomment>
        <translation>Против компьютера</translation>
    </message>
    <message>
        <source>Left in the lobby</source>
        <extracomment>The match&apos;s result for the user: the game was left before the match began.</extracomment>
        <translation>Выход из лобби</translation>
    </message>
    <message>
        <source>Watched</source>
        <extracomment>The match&apos;s result for the user: only watched it.</extracomment>
        <translation>Наблюдение</translation>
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
        <translation>Последний рубеж</translation>
    </message>
</context>
<context>
    <name>MatchFilterProxy</name>
    <message>
        <source>Shown: %1 of %2 matches   </source>
        <extracomment>%1 matches are shown of %2; the statistics follow on the same line.</extracomment>
        <translation>Показано матчей: %1 из %2   </translation>
    </message>
</context>
<context>
    <name>MatchHistory</name>
    <message>
        <source>AI player</source>
        <extracomment>A computer player, in place of a name.</extracomment>
        <translation>Компьютер</translation>
    </message>
    <message>
        <source>Player %1</source>
        <extracomment>In place of a name not known yet; %1 is a number the game gave the player.
----------
In place of a name not known yet; %1 is the end of the player&apos;s Steam id.</extracomment>
        <translation>Игрок %1</translation>
    </message>
    <message>
        <source>The list of matches could not be opened (%1). The matches played now are listed and their reports wait until they are saved; opening it is tried again on its own. Close the program that holds the file or free disk space, and keep this program running.</source>
        <translation>Не удалось открыть список матчей (%1). Сыгранные сейчас матчи показываются в списке, а их отчёты ждут, пока матчи не будут сохранены; попытки открыть список повторяются автоматически. Закройте программу, которая занимает файл, или освободите место на диске и не закрывайте эту программу.</translation>
    </message>
    <message>
        <source>The list of matches could not be saved (%1). The new matches are kept in memory and their reports wait until they are saved; saving is tried again on its own. Free disk space or close the program that holds the file, and keep this program running.</source>
        <translation>Не удалось сохранить список матчей (%1). Новые матчи хранятся в памяти, а их отчёты ждут, пока матчи не будут сохранены; попытки сохранить повторяются автоматически. Освободите место на диске или закройте программу, которая занимает файл, и не закрывайте эту программу.</translation>
    </message>
</context>
<context>
    <name>MatchListModel</name>
    <message>
        <source>Match ID</source>
        <translation>ID матча</translation>
    </message>
    <message>
        <source>Mode</source>
        <translation>Режим</translation>
    </message>
    <message>
        <source>Players</source>
        <translation>Игроки</translation>
    </message>
    <message>
        <source>Map</source>
        <translation>Карта</translation>
    </message>
    <message>
        <source>Duration</source>
        <translation>Длительность</translation>
    </message>
    <message>
        <source>Status</source>
        <translation>Статус</translation>
    </message>
    <message>
        <source>Time</source>
        <translation>Время</translation>
    </message>
    <message>
        <source> (Steam id %1)</source>
        <extracomment>After a player&apos;s name in the tooltip: %1 is the player&apos;s Steam id.</extracomment>
        <translation> (Steam ID %1)</translation>
    </message>
    <message>
        <source>%1 humans: no mode</source>
        <extracomment>%1 is how many human players the match had; no mode has that count.</extracomment>
        <translation>Игроков-людей: %1, такого режима нет</translation>
    </message>
    <message>
        <source>Team 1: </source>
        <translation>Команда 1: </translation>
    </message>
    <message>
        <source>Team 2: </source>
        <translation>Команда 2: </translation>
    </message>
    <message>
        <source>Observers: </source>
        <translation>Наблюдатели: </translation>
    </message>
    <message>
        <source>Ended at %1 by the game&apos;s log</source>
        <extracomment>%1 is the time of day the game&apos;s log gives, such as 21:14:05.20.</extracomment>
        <translation>Завершён в %1 по журналу игры</translation>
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
        <translation>Отправлен в лигу</translation>
    </message>
    <message>
        <source>Reported at %1</source>
        <translation>Отправлен: %1</translation>
    </message>
    <message>
        <source>sending...</source>
        <extracomment>The report&apos;s state: on its way to the league.</extracomment>
        <translation>Отправка...</translation>
    </message>
    <message>
        <source>Sending the report to the league</source>
        <translation>Отчёт отправляется в лигу</translation>
    </message>
    <message>
        <source>Refused</source>
        <extracomment>The report&apos;s state: the league refused it for good.</extracomment>
        <translation>Отклонён</translation>
    </message>
    <message>
        <source>Refused by the league</source>
        <translation>Отклонён лигой</translation>
    </message>
    <message>
        <source>
Not sent again by itself: Send again (F5) tries once more.</source>
        <translation>
Автоматически повторно не отправляется: «Отправить снова» (F5) сделает ещё одну попытку.</translation>
    </message>
    <message>
        <source>not sent</source>
        <extracomment>The report&apos;s state: not with the league yet.
----------
%1 is why the report did not get through, %2 a time, or a date and time.</extracomment>
        <translation>Не отправлен</translation>
    </message>
    <message>
        <source>Waiting for a league address</source>
        <translation>Ожидает адреса лиги</translation>
    </message>
    <message>
        <source>Not yet saved: the match is kept in memory and its report is sent once it is saved.</source>
        <translation>Ещё не сохранён: матч хранится в памяти, его отчёт будет отправлен после сохранения.</translation>
    </message>
    <message>
        <source>Not sent yet, next try %1</source>
        <extracomment>%1 is a time, or a date and time on another day.</extracomment>
        <translation>Ещё не отправлен, следующая попытка: %1</translation>
    </message>
    <message>
        <source>Not sent yet</source>
        <translation>Ещё не отправлен</translation>
    </message>
    <message>
        <source>%1, next try %2</source>
        <translation>%1, следующая попытка: %2</translation>
    </message>
    <message>
        <source>Aborted (your side was named the winner; counts in no ratio)</source>
        <translation>Прерван (победителем названа ваша сторона; не учитывается в доле побед)</translation>
    </message>
    <message>
        <source>Aborted (the other side was named the winner; counts in no ratio)</source>
        <translation>Прерван (победителем названа другая сторона; не учитывается в доле побед)</translation>
    </message>
    <message>
        <source>Aborted (no winner; counts in no ratio)</source>
        <translation>Прерван (без победителя; не учитывается в доле побед)</translation>
    </message>
    <message>
        <source>Against the computer (counts in no ratio)</source>
        <translation>Против компьютера (не учитывается в доле побед)</translation>
    </message>
    <message>
        <source>%1 on %2</source>
        <extracomment>%1 is the mode (such as 2v2), %2 the map.</extracomment>
        <translation>%1 на карте %2</translation>
    </message>
    <message>
        <source>A match</source>
        <translation>Матч</translation>
    </message>
    <message>
        <source>%1, %2</source>
        <extracomment>%1 names the match (&quot;2v2 on Hive City&quot;), %2 is when it ended.</extracomment>
        <translation>%1, %2</translation>
    </message>
    <message>
        <source> (you)</source>
        <translation> (вы)</translation>
    </message>
    <message>
        <source>Imported</source>
        <translation>Импортирован</translation>
    </message>
    <message>
        <source>Not sent from this machine: imported from another history whose report the league has not accepted.</source>
        <translation>Не отправлен с этого компьютера: матч импортирован из другой истории, и лига не приняла его отчёт.</translation>
    </message>
</context>
<context>
    <name>MatchStore</name>
    <message>
        <source>The list of matches in %1 was written by a newer version of this program, which this version may not change. It was left as it is: its matches are listed, and their reports are left to the newer version. The matches played now are kept in %2 and reported as usual. To have every match in one list again, use the newer version.</source>
        <translation>Список матчей в %1 записан более новой версией программы, и эта версия не должна его изменять. Он оставлен как есть: его матчи показываются в списке, а их отчёты отправит новая версия. Сыгранные сейчас матчи сохраняются в %2 и отправляются как обычно. Чтобы снова видеть все матчи в одном списке, используйте новую версию.</translation>
    </message>
    <message>
        <source>The list of matches in %1 was written by a newer version of this program, which this version cannot read. It was left as it is, and its reports are left to the newer version. The matches played now are kept in %2 and reported as usual. To see every match again, use the newer version.</source>
        <translation>Список матчей в %1 записан более новой версией программы, и эта версия не может его прочитать. Он оставлен как есть, а его отчёты отправит новая версия. Сыгранные сейчас матчи сохраняются в %2 и отправляются как обычно. Чтобы снова видеть все матчи, используйте новую версию.</translation>
    </message>
    <message>
        <source>the file does not exist</source>
        <translation>файл не существует</translation>
    </message>
    <message>
        <source>the file cannot be read</source>
        <translation>файл не читается</translation>
    </message>
    <message>
        <source>the file is not a history of this program</source>
        <translation>файл не является историей этой программы</translation>
    </message>
    <message>
        <source>the file was written by a newer version of this program</source>
        <translation>файл записан более новой версией этой программы</translation>
    </message>
    <message>
        <source>the file is damaged (SQLite&apos;s check of it finds errors)</source>
        <translation>файл повреждён (проверка SQLite находит ошибки)</translation>
    </message>
    <message>
        <source>the file&apos;s tables compute their values (generated columns, views or virtual tables), which a history never does</source>
        <translation>таблицы файла вычисляют свои значения (генерируемые столбцы, представления или виртуальные таблицы), чего история никогда не делает</translation>
    </message>
    <message>
        <source>the file holds a value far longer than any a history holds</source>
        <translation>в файле есть значение намного длиннее любого, что бывает в истории</translation>
    </message>
</context>
<context>
    <name>MatchTable</name>
    <message>
        <source>Clear the filter</source>
        <translation>Сбросить фильтр</translation>
    </message>
    <message>
        <source>Start the game with Vantor; each finished match appears here and is reported to the league.</source>
        <translation>Запустите игру с Vantor: каждый завершённый матч появится здесь, а отчёт о нём уйдёт в лигу.</translation>
    </message>
    <message>
        <source>No match fits the filter.</source>
        <translation>Под фильтр не подходит ни один матч.</translation>
    </message>
    <message>
        <source>Recent matches</source>
        <translation>Последние матчи</translation>
    </message>
</context>
<context>
    <name>MessageBar</name>
    <message>
        <source>Details</source>
        <extracomment>Shows more about the message in the bar.</extracomment>
        <translation>Подробнее</translation>
    </message>
    <message>
        <source>Close this message</source>
        <translation>Закрыть сообщение</translation>
    </message>
</context>
<context>
    <name>OpponentModel</name>
    <message>
        <source>Opponent</source>
        <translation>Соперник</translation>
    </message>
    <message>
        <source>Games</source>
        <translation>Игр</translation>
    </message>
    <message>
        <source>Wins</source>
        <translation>Побед</translation>
    </message>
    <message>
        <source>Losses</source>
        <translation>Поражений</translation>
    </message>
    <message>
        <source>Win ratio</source>
        <translation>Доля побед</translation>
    </message>
    <message>
        <source>Last played</source>
        <translation>Последняя игра</translation>
    </message>
</context>
<context>
    <name>PlayerNoteDialog</name>
    <message>
        <source>Note about %1</source>
        <extracomment>the title of the note about a player; the player&apos;s name</extracomment>
        <translation>Заметка об игроке %1</translation>
    </message>
    <message>
        <source>Tags, separated by commas</source>
        <translation>Теги через запятую</translation>
    </message>
    <message>
        <source>Player:</source>
        <translation>Игрок:</translation>
    </message>
    <message>
        <source>Note:</source>
        <translation>Заметка:</translation>
    </message>
    <message>
        <source>Tags:</source>
        <translation>Теги:</translation>
    </message>
    <message>
        <source>Kept on this computer only, never sent.</source>
        <extracomment>said under the note fields</extracomment>
        <translation>Хранится только на этом компьютере и никуда не отправляется.</translation>
    </message>
</context>
<context>
    <name>PlayersModel</name>
    <message>
        <source>Player</source>
        <translation>Игрок</translation>
    </message>
    <message>
        <source>Against</source>
        <translation>Игр против</translation>
    </message>
    <message>
        <source>Won–lost against</source>
        <extracomment>won–lost against the player</extracomment>
        <translation>Счёт против</translation>
    </message>
    <message>
        <source>With</source>
        <translation>Игр вместе</translation>
    </message>
    <message>
        <source>Won–lost with</source>
        <extracomment>won–lost with the player as ally</extracomment>
        <translation>Счёт вместе</translation>
    </message>
    <message>
        <source>Last met</source>
        <translation>Посл. встреча</translation>
    </message>
    <message>
        <source>Most played race</source>
        <translation>Основная раса</translation>
    </message>
    <message>
        <source>Note</source>
        <translation>Заметка</translation>
    </message>
    <message>
        <source>Tags</source>
        <translation>Теги</translation>
    </message>
</context>
<context>
    <name>PlayersWindow</name>
    <message>
        <source>Players</source>
        <translation>Игроки</translation>
    </message>
    <message>
        <source>Find a player, note or tag</source>
        <translation>Поиск игрока, заметки или тега</translation>
    </message>
    <message>
        <source>Note...</source>
        <translation>Заметка...</translation>
    </message>
    <message>
        <source>Write a note and tags about the selected player</source>
        <translation>Написать заметку и теги о выбранном игроке</translation>
    </message>
    <message>
        <source>1 player</source>
        <extracomment>players shown of all players met</extracomment>
        <translation>1 игрок</translation>
    </message>
    <message numerus="yes">
        <source>%n players</source>
        <translation>
            <numerusform>%n игрок</numerusform>
            <numerusform>%n игрока</numerusform>
            <numerusform>%n игроков</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%1 of %n players</source>
        <translation>
            <numerusform>Показано игроков: %1 из %n</numerusform>
            <numerusform>Показано игроков: %1 из %n</numerusform>
            <numerusform>Показано игроков: %1 из %n</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>ReplayLibrary</name>
    <message>
        <source>%1 GB</source>
        <translation>%1 ГБ</translation>
    </message>
    <message>
        <source>%1 MB</source>
        <translation>%1 МБ</translation>
    </message>
    <message>
        <source>%1 KB</source>
        <translation>%1 КБ</translation>
    </message>
    <message>
        <source>%1 bytes</source>
        <translation>%1 байт</translation>
    </message>
    <message>
        <source>Moved 1 old replay (%1) to the trash</source>
        <translation>1 старый реплей (%1) перемещён в корзину</translation>
    </message>
    <message>
        <source>1 replay, %1</source>
        <translation>1 реплей, %1</translation>
    </message>
    <message>
        <source>Old replays were not removed: this desktop has no trash, and replays are never deleted on their own.</source>
        <translation>Старые реплеи не удалены: в этой среде рабочего стола нет корзины, а автоматически реплеи никогда не удаляются.</translation>
    </message>
    <message numerus="yes">
        <source>Moved %Ln old replays (%1) to the trash</source>
        <translation>
            <numerusform>%Ln старый реплей (%1) перемещён в корзину</numerusform>
            <numerusform>%Ln старых реплея (%1) перемещены в корзину</numerusform>
            <numerusform>%Ln старых реплеев (%1) перемещены в корзину</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%Ln replays, %1</source>
        <translation>
            <numerusform>%Ln реплей, %1</numerusform>
            <numerusform>%Ln реплея, %1</numerusform>
            <numerusform>%Ln реплеев, %1</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>ReplayListModel</name>
    <message>
        <source>No match known</source>
        <translation>Матч неизвестен</translation>
    </message>
    <message>
        <source>Pinned</source>
        <translation>Закреплён</translation>
    </message>
    <message>
        <source>Date</source>
        <translation>Дата</translation>
    </message>
    <message>
        <source>Mode</source>
        <translation>Режим</translation>
    </message>
    <message>
        <source>Map</source>
        <translation>Карта</translation>
    </message>
    <message>
        <source>Players</source>
        <translation>Игроки</translation>
    </message>
    <message>
        <source>Result</source>
        <translation>Результат</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Размер</translation>
    </message>
    <message>
        <source>File</source>
        <translation>Файл</translation>
    </message>
</context>
<context>
    <name>ReplaysWindow</name>
    <message>
        <source>Replays</source>
        <translation>Реплеи</translation>
    </message>
    <message>
        <source>Show in folder</source>
        <translation>Показать в папке</translation>
    </message>
    <message>
        <source>Save as...</source>
        <translation>Сохранить как...</translation>
    </message>
    <message>
        <source>Pin</source>
        <translation>Закрепить</translation>
    </message>
    <message>
        <source>Unpin</source>
        <translation>Открепить</translation>
    </message>
    <message>
        <source>Move to the trash</source>
        <translation>Переместить в корзину</translation>
    </message>
    <message>
        <source>Pinned replays are kept whatever the retention says.</source>
        <translation>Закреплённые реплеи хранятся независимо от настроек хранения.</translation>
    </message>
    <message>
        <source>Reading the replay archive...</source>
        <translation>Чтение архива реплеев...</translation>
    </message>
    <message>
        <source>Archive: %1 in %2</source>
        <translation>В архиве %1 (папка %2)</translation>
    </message>
    <message>
        <source>Save replay as</source>
        <translation>Сохранить реплей как</translation>
    </message>
    <message>
        <source>Replays (*.rec)</source>
        <translation>Реплеи (*.rec)</translation>
    </message>
    <message>
        <source>The replay could not be saved as %1: %2</source>
        <translation>Не удалось сохранить реплей как %1: %2</translation>
    </message>
    <message>
        <source>The pins cannot be kept: the match history cannot be written now.</source>
        <translation>Закрепление не сохранится: историю матчей сейчас невозможно записать.</translation>
    </message>
    <message>
        <source>This desktop has no trash. Delete the replay %1 for good?</source>
        <translation>В этой среде рабочего стола нет корзины. Удалить реплей %1 безвозвратно?</translation>
    </message>
    <message>
        <source>1 replay could not be removed.</source>
        <translation>Не удалось удалить 1 реплей.</translation>
    </message>
    <message numerus="yes">
        <source>%n replays could not be removed.</source>
        <translation>
            <numerusform>Не удалось удалить %n реплей.</numerusform>
            <numerusform>Не удалось удалить %n реплея.</numerusform>
            <numerusform>Не удалось удалить %n реплеев.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>This desktop has no trash. Delete these %n replays for good?</source>
        <translation>
            <numerusform>В этой среде рабочего стола нет корзины. Удалить эти реплеи (%n) безвозвратно?</numerusform>
            <numerusform>В этой среде рабочего стола нет корзины. Удалить эти реплеи (%n) безвозвратно?</numerusform>
            <numerusform>В этой среде рабочего стола нет корзины. Удалить эти реплеи (%n) безвозвратно?</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>ReportFailure</name>
    <message>
        <source>League not reachable (%1)</source>
        <translation>Лига недоступна (%1)</translation>
    </message>
    <message>
        <source>no answer in time</source>
        <translation>время ожидания истекло</translation>
    </message>
    <message>
        <source>League failed (%1)</source>
        <translation>Сбой на стороне лиги (%1)</translation>
    </message>
    <message>
        <source>League busy (%1)</source>
        <translation>Лига перегружена (%1)</translation>
    </message>
    <message>
        <source>League address wrong (%1): the league&apos;s address has moved%2; the league&apos;s new address is needed</source>
        <extracomment>A redirect the program does not follow with a report.</extracomment>
        <translation>Неверный адрес лиги (%1): адрес лиги изменился%2; нужен новый адрес лиги</translation>
    </message>
    <message>
        <source> to %1</source>
        <translation> на %1</translation>
    </message>
    <message>
        <source>League refuses access (%1)</source>
        <translation>Лига отказывает в доступе (%1)</translation>
    </message>
    <message>
        <source>League address wrong or league closed (%1)</source>
        <translation>Неверный адрес лиги или лига закрыта (%1)</translation>
    </message>
    <message>
        <source>Refused by the league (%1)</source>
        <translation>Отклонён лигой (%1)</translation>
    </message>
    <message>
        <source>League answer not understood (%1)</source>
        <translation>Непонятный ответ лиги (%1)</translation>
    </message>
</context>
<context>
    <name>RetentionGroup</name>
    <message>
        <source>Replays</source>
        <translation>Реплеи</translation>
    </message>
    <message>
        <source>Keep only the replays of the last</source>
        <translation>Хранить только реплеи за последние</translation>
    </message>
    <message>
        <source>Days of replays to keep</source>
        <translation>Сколько дней хранить реплеи</translation>
    </message>
    <message numerus="yes">
        <source> days</source>
        <translation>
            <numerusform> день</numerusform>
            <numerusform> дня</numerusform>
            <numerusform> дней</numerusform>
        </translation>
    </message>
    <message>
        <source>Keep at most</source>
        <translation>Хранить не более</translation>
    </message>
    <message>
        <source>Gigabytes of replays to keep at most</source>
        <translation>Наибольший объём хранимых реплеев в гигабайтах</translation>
    </message>
    <message>
        <source> GB</source>
        <translation> ГБ</translation>
    </message>
    <message>
        <source>Older replays go to the trash. Pinned replays, and those whose report the league has not accepted, are always kept.</source>
        <translation>Более старые реплеи перемещаются в корзину. Закреплённые реплеи и реплеи, отчёт о которых лига не приняла, хранятся всегда.</translation>
    </message>
    <message>
        <source>Archive: measuring...</source>
        <translation>Архив: подсчёт...</translation>
    </message>
    <message>
        <source>Archive: %1</source>
        <translation>В архиве %1</translation>
    </message>
    <message>
        <source> day</source>
        <translation> день</translation>
    </message>
</context>
<context>
    <name>SettingsDialog</name>
    <message>
        <source>Settings</source>
        <translation>Настройки</translation>
    </message>
    <message>
        <source>Desktop</source>
        <translation>Рабочий стол</translation>
    </message>
    <message>
        <source>&amp;Keep running in the tray when the window is closed</source>
        <translation>&amp;Оставаться в трее при закрытии окна</translation>
    </message>
    <message>
        <source>&amp;Start with the desktop</source>
        <translation>&amp;Запускать при входе в систему</translation>
    </message>
    <message>
        <source>Game log</source>
        <translation>Журнал игры</translation>
    </message>
    <message>
        <source>&amp;Find the game&apos;s log automatically</source>
        <translation>&amp;Находить журнал игры автоматически</translation>
    </message>
    <message>
        <source>&amp;Use this file:</source>
        <translation>&amp;Использовать этот файл:</translation>
    </message>
    <message>
        <source>&amp;Choose...</source>
        <translation>&amp;Выбрать...</translation>
    </message>
    <message>
        <source>League</source>
        <translation>Лига</translation>
    </message>
    <message>
        <source>League &amp;address:</source>
        <translation>&amp;Адрес лиги:</translation>
    </message>
    <message>
        <source>Reports go there from the next start; the kept ones are sent then.</source>
        <translation>Отчёты пойдут туда после перезапуска; тогда же будут отправлены сохранённые.</translation>
    </message>
    <message>
        <source>The desktop shows no tray.</source>
        <translation>В этой среде рабочего стола нет трея.</translation>
    </message>
    <message>
        <source>Choose the game&apos;s log file, or let the program find it.</source>
        <translation>Выберите файл журнала игры или позвольте программе найти его.</translation>
    </message>
    <message>
        <source>The league address is an http or https address with a host, such as https://league.example.org.</source>
        <translation>Адрес лиги — это адрес http или https с именем хоста, например https://league.example.org.</translation>
    </message>
    <message>
        <source>The desktop&apos;s start list cannot be changed (%1).</source>
        <translation>Не удаётся изменить список автозапуска (%1).</translation>
    </message>
    <message>
        <source>Language:</source>
        <translation>Язык:</translation>
    </message>
    <message>
        <source>System default</source>
        <translation>Как в системе</translation>
    </message>
    <message>
        <source>The language changes at the next start.</source>
        <translation>Язык сменится после перезапуска.</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>Язык</translation>
    </message>
</context>
<context>
    <name>ShownExport</name>
    <message>
        <source>Export shown matches</source>
        <translation>Экспорт показанных матчей</translation>
    </message>
    <message>
        <source>CSV file (*.csv);;All files (*)</source>
        <translation>Файл CSV (*.csv);;Все файлы (*)</translation>
    </message>
</context>
<context>
    <name>SingleInstance</name>
    <message>
        <source>--log-file was not applied: &quot;%1&quot; is not a full path.</source>
        <extracomment>--log-file is a command-line option, not translated; %1 is the path given.</extracomment>
        <translation>--log-file не применён: «%1» — не полный путь.</translation>
    </message>
    <message>
        <source>--log-file was not applied: the running copy cannot change its log.</source>
        <translation>--log-file не применён: запущенная копия не может сменить журнал.</translation>
    </message>
    <message>
        <source>The running copy does not know this request.</source>
        <translation>Запущенная копия не понимает этот запрос.</translation>
    </message>
    <message>
        <source>--log-file was not applied: the running copy follows %1, named when it was started. Quit it and start again to follow another log.</source>
        <translation>--log-file не применён: запущенная копия следит за %1, указанным при её запуске. Закройте её и запустите снова, чтобы следить за другим журналом.</translation>
    </message>
    <message>
        <source>--log-file was not applied: %1 is not a file.</source>
        <translation>--log-file не применён: %1 — не файл.</translation>
    </message>
    <message>
        <source>The running copy follows %1 now; it stays the chosen log until File &gt; Find automatically.</source>
        <translation>Запущенная копия теперь следит за %1; этот журнал остаётся выбранным до команды Файл &gt; Находить автоматически.</translation>
    </message>
    <message>
        <source>--log-file was not applied: the running copy takes no options from a later start. Quit it and start again with them.</source>
        <translation>--log-file не применён: запущенная копия не принимает параметры от последующих запусков. Закройте её и запустите снова с ними.</translation>
    </message>
    <message>
        <source>--log-file was not applied: the running copy does not answer.</source>
        <translation>--log-file не применён: запущенная копия не отвечает.</translation>
    </message>
</context>
<context>
    <name>Statistics</name>
    <message>
        <source>%1: %2 won of %3 played</source>
        <extracomment>%1 is the mode (1v1, 2v2 or 3v3).</extracomment>
        <translation>%1: выиграно %2 из %3</translation>
    </message>
    <message>
        <source>Matches you only watched, aborted ones, last stands and matches against the computer count in no ratio.</source>
        <translation>Матчи, в которых вы были наблюдателем, прерванные матчи, «Последний рубеж» и матчи против компьютера не учитываются в доле побед.</translation>
    </message>
    <message>
        <source>1v1 %1 · 2v2 %2 · 3v3 %3   total time: %4</source>
        <extracomment>In the status bar: the win ratios of 1v1, 2v2 and 3v3, then the time played.</extracomment>
        <translation>1v1 %1 · 2v2 %2 · 3v3 %3   всего в игре: %4</translation>
    </message>
    <message>
        <source>In all: %1 won, %2 lost</source>
        <extracomment>Every match won or lost, of any mode, in a ratio or not.</extracomment>
        <translation>Всего: выиграно %1, проиграно %2</translation>
    </message>
</context>
<context>
    <name>StatisticsWindow</name>
    <message>
        <source>Games</source>
        <translation>Игр</translation>
    </message>
    <message>
        <source>Wins</source>
        <translation>Побед</translation>
    </message>
    <message>
        <source>Losses</source>
        <translation>Поражений</translation>
    </message>
    <message>
        <source>Win ratio</source>
        <translation>Доля побед</translation>
    </message>
    <message>
        <source>Statistics</source>
        <translation>Статистика</translation>
    </message>
    <message>
        <source>Modes and races</source>
        <translation>Режимы и расы</translation>
    </message>
    <message>
        <source>Race against race</source>
        <translation>Раса против расы</translation>
    </message>
    <message>
        <source>Maps</source>
        <translation>Карты</translation>
    </message>
    <message>
        <source>Opponents</source>
        <translation>Соперники</translation>
    </message>
    <message>
        <source>Without a reporter</source>
        <translation>Без аккаунта</translation>
    </message>
    <message numerus="yes">
        <source>All %n matches</source>
        <translation>
            <numerusform>Всего %n матч</numerusform>
            <numerusform>Всего %n матча</numerusform>
            <numerusform>Всего %n матчей</numerusform>
        </translation>
    </message>
    <message>
        <source>The %1 of %2 matches shown in the list</source>
        <translation>В списке показано %1 из %2</translation>
    </message>
    <message>
        <source>: %1 played, %2 watched, %3 against the computer, %4 aborted; %5 won, %6 lost</source>
        <extracomment>Follows &quot;All 12 matches&quot; or &quot;The 5 of 12 matches shown in the list&quot;.</extracomment>
        <translation>: сыграно %1, как наблюдатель %2, против компьютера %3, прервано %4; выиграно %5, проиграно %6</translation>
    </message>
    <message>
        <source> (ratio %1)</source>
        <extracomment>The share of decided matches won, such as 0.67.</extracomment>
        <translation> (доля побед %1)</translation>
    </message>
    <message>
        <source>, %1 h %2 min played.</source>
        <extracomment>%1 hours and %2 minutes.</extracomment>
        <translation>, в игре %1&#xa0;ч %2&#xa0;мин.</translation>
    </message>
    <message>
        <source>Mode</source>
        <translation>Режим</translation>
    </message>
    <message>
        <source>All</source>
        <extracomment>The row of every mode together.</extracomment>
        <translation>Все</translation>
    </message>
    <message>
        <source>Your race</source>
        <translation>Ваша раса</translation>
    </message>
    <message>
        <source>Map</source>
        <translation>Карта</translation>
    </message>
    <message>
        <source>Win ratio per mode</source>
        <translation>Доля побед по режимам</translation>
    </message>
    <message>
        <source>Win ratio per own race</source>
        <translation>Доля побед по вашим расам</translation>
    </message>
    <message>
        <source>Win ratio of each own race against each opposing race</source>
        <translation>Доля побед каждой вашей расы против каждой расы соперников</translation>
    </message>
    <message>
        <source>Win ratio per map</source>
        <translation>Доля побед по картам</translation>
    </message>
    <message>
        <source>Win ratio per opponent</source>
        <translation>Доля побед по соперникам</translation>
    </message>
    <message>
        <source>Account</source>
        <translation>Аккаунт</translation>
    </message>
    <message>
        <source>Chart of the win ratio per week and the matches per day</source>
        <translation>График доли побед по неделям и матчей по дням</translation>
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
        <translation>%1 vs %2: игр 1, побед %3, поражений %4</translation>
    </message>
    <message numerus="yes">
        <source>%1 against %2: %n games, %3 won, %4 lost</source>
        <translation>
            <numerusform>%1 vs %2: игр %n, побед %3, поражений %4</numerusform>
            <numerusform>%1 vs %2: игр %n, побед %3, поражений %4</numerusform>
            <numerusform>%1 vs %2: игр %n, побед %3, поражений %4</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>TrayIcon</name>
    <message>
        <source>Show window</source>
        <translation>Показать окно</translation>
    </message>
    <message>
        <source>Send reports now</source>
        <translation>Отправить отчёты сейчас</translation>
    </message>
    <message>
        <source>Statistics...</source>
        <translation>Статистика...</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>Выход</translation>
    </message>
    <message>
        <source>OSTREL reporter: %1</source>
        <extracomment>The tray icon&apos;s tooltip: %1 is what the program is doing.</extracomment>
        <translation>OSTREL reporter: %1</translation>
    </message>
    <message>
        <source>a match</source>
        <translation>без названия</translation>
    </message>
    <message>
        <source>Report sent</source>
        <translation>Отчёт отправлен</translation>
    </message>
    <message>
        <source>The league has taken the report of %1 at last.</source>
        <translation>Лига наконец приняла отчёт о матче «%1».</translation>
    </message>
    <message>
        <source>Report not sent</source>
        <translation>Отчёт не отправлен</translation>
    </message>
    <message>
        <source>The report of %1 has not reached the league since %2. It is sent again by itself.</source>
        <translation>Отчёт о матче «%1» не доходит до лиги с %2. Он будет отправлен повторно автоматически.</translation>
    </message>
</context>
<context>
    <name>main</name>
    <message>
        <source>OSTREL reporter already runs.</source>
        <translation>OSTREL reporter уже запущен.</translation>
    </message>
</context>
</TS>
