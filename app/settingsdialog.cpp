/*
 * Lets the player edit the stored settings and writes them back only on accept. The constructor
 * fills the form from QSettings and the autostart state, then adds the language row and the replay
 * group, which are not part of the form. accept() checks the input first, then changes the
 * autostart entry and writes the settings last, so a refusal leaves the stored settings as they
 * were. The log chooser and the lookup of the followed log are functions in Options, so a caller
 * can replace them.
 */
#include "settingsdialog.h"

#include "autostart.h"
#include "languages.h"
#include "leagueaddress.h"
#include "logchooser.h"
#include "matchlist/windowplacement.h"
#include "replayswindow/retentiongroup.h"
#include "scanner/logdiscovery.h"
#include "ui_settingsdialog.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSettings>

const QString SettingsDialog::keepInTrayKey = QStringLiteral("keepInTray");
const QString SettingsDialog::logFileKey = QStringLiteral("logFile");
const QString SettingsDialog::leagueUrlKey = QStringLiteral("leagueUrl");

// applicationFilePath() needs the application object, so Options must be made after it. The
// followed log is looked up anew at each call rather than once here.
SettingsDialog::Options::Options()
    : programPath(QCoreApplication::applicationFilePath())
    , chooseLogFile(LogChooser::choose)
    , followedLog([] { return LogDiscovery().logFilePath(); })
{
}

// Climbs from a missing path to its nearest existing folder. With /data/game/logs/a.log, where
// only /data/game exists, it tries a.log, then logs, and returns /data/game.
QString SettingsDialog::chooserStart(const QString &current)
{
    // A relative path would depend on the program's working folder, so it gives no starting place.
    if (current.isEmpty() || QDir::isRelativePath(current))
        return QString();
    const QFileInfo place(QDir::cleanPath(current));
    if (place.isFile())
        return place.absoluteFilePath();
    // A folder, or a log not written yet: the nearest folder there is.
    QString path = place.absoluteFilePath();
    while (!QFileInfo(path).isDir() && path != QDir::rootPath())
        path = QFileInfo(path).absolutePath();
    return path;
}

bool SettingsDialog::keepsInTray(const QSettings &settings)
{
    const QVariant value = settings.value(keepInTrayKey);
    // Settings read from an INI file come back as strings, others may keep their type, so both are
    // handled. As text, " TRUE " and "1" count as yes, while "yes" and an absent value count as
    // no.
    if (value.type() == QVariant::Bool)
        return value.toBool();
    const QString text = value.toString().trimmed();
    return text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 || text == QLatin1String("1");
}

SettingsDialog::SettingsDialog(QSettings *settings, const Options &options, QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::SettingsDialog)
    , settings(settings)
    , options(options)
{
    ui->setupUi(this);
    ui->keepInTrayBox->setChecked(keepsInTray(*settings));
    // Disabling the box also tells accept() to leave the stored choice alone.
    if (!options.trayAvailable) {
        ui->keepInTrayBox->setEnabled(false);
        ui->keepInTrayBox->setToolTip(tr("The desktop shows no tray."));
    }
    ui->startWithDesktopBox->setText(Autostart::optionText());
    ui->leagueGroup->setVisible(options.asksLeagueAddress);
    ui->leagueUrlEdit->setText(settings->value(leagueUrlKey).toString());
    ui->startWithDesktopBox->setChecked(Autostart::isEnabled());

    // An empty path stands for finding the log automatically, and so selects that button.
    const QString logFile = settings->value(logFileKey).toString();
    ui->logFileEdit->setText(QDir::toNativeSeparators(logFile));
    (logFile.isEmpty() ? ui->findLogButton : ui->useLogButton)->setChecked(true);
    ui->problemLabel->hide();

    connect(ui->useLogButton, &QRadioButton::toggled, this, &SettingsDialog::updateLogFileWidgets);
    connect(ui->chooseLogButton, &QPushButton::clicked, this, &SettingsDialog::chooseLogFile);
    connect(ui->buttonBox, &QDialogButtonBox::accepted, this, &SettingsDialog::accept);
    connect(ui->buttonBox, &QDialogButtonBox::rejected, this, &SettingsDialog::reject);
    // The buttons were set before toggled was connected, so the first state has to be applied by
    // hand.
    updateLogFileWidgets();
    addLanguageRow();

    // Replays: the retention the player chooses, after the other rows.
    replaysGroup = new RetentionGroup(*settings, options.replays, this);
    // Inserted just before the problem label, hence below the language row, which addLanguageRow()
    // has already put there.
    ui->dialogLayout->insertWidget(ui->dialogLayout->indexOf(ui->problemLabel), replaysGroup);

    // The rows made here come after the form's buttons in the focus chain:
    // Tab goes through them in the order they are shown.
    QWidget *previous = ui->leagueUrlEdit;
    // Each found widget is linked to the one before it. `previous` moves on only past widgets that
    // exist, so a missing one is skipped without breaking the chain.
    QList<QWidget *> shownOrder{languageBox};
    for (const char *name : {"keepDaysBox", "keepDaysSpin", "keepSizeBox", "keepSizeSpin"}) {
        if (auto *widget = replaysGroup->findChild<QWidget *>(QLatin1String(name)))
            shownOrder.append(widget);
    }
    shownOrder << ui->buttonBox->button(QDialogButtonBox::Ok)
               << ui->buttonBox->button(QDialogButtonBox::Cancel);
    for (QWidget *next : qAsConst(shownOrder)) {
        if (!next)
            continue;
        setTabOrder(previous, next);
        previous = next;
    }
}

void SettingsDialog::addLanguageRow()
{
    // Above the line that tells a problem and the buttons.
    auto *row = new QHBoxLayout;
    row->setObjectName(QStringLiteral("languageLayout"));
    languageBox = new QComboBox(this);
    languageBox->setObjectName(QStringLiteral("languageBox"));
    languageBox->setAccessibleName(tr("Language"));
    auto *label = new QLabel(tr("Language:"), this);
    label->setObjectName(QStringLiteral("languageLabel"));
    label->setBuddy(languageBox);
    // The empty code stands for the system's language; accept() then removes the key instead of
    // storing a value.
    languageBox->addItem(tr("System default"), QString());
    for (const QString &code : Languages::available())
        languageBox->addItem(Languages::ownName(code), code);
    const QString chosen = Languages::chosen(*settings);
    int current = languageBox->findData(chosen);
    if (current < 0) {
        // A language this build lacks: kept until another is chosen.
        languageBox->addItem(chosen, chosen);
        current = languageBox->count() - 1;
    }
    // Selected before the signal is connected, so opening the dialog does not trigger the note.
    languageBox->setCurrentIndex(current);
    row->addWidget(label);
    row->addWidget(languageBox, 1);
    auto *note = new QLabel(tr("The language changes at the next start."), this);
    note->setObjectName(QStringLiteral("languageNote"));
    note->setWordWrap(true);
    note->hide();
    // Compares with the language stored when the dialog opened, so going back to it hides the note
    // again.
    connect(languageBox, QOverload<int>::of(&QComboBox::currentIndexChanged), note,
            [this, note, chosen] { note->setVisible(languageBox->currentData().toString() != chosen); });
    auto *layout = qobject_cast<QBoxLayout *>(this->layout());
    const int at = layout ? layout->indexOf(ui->problemLabel) : -1;
    if (at >= 0) {
        // The row takes the problem label's index and pushes the label down; the note then goes in
        // right under the row.
        layout->insertLayout(at, row);
        layout->insertWidget(at + 1, note);
    }
}

SettingsDialog::~SettingsDialog() = default;

void SettingsDialog::updateLogFileWidgets()
{
    // Disabling the field keeps its text, so switching to automatic and back loses nothing;
    // accept() ignores the text while automatic is chosen.
    const bool own = ui->useLogButton->isChecked();
    ui->logFileEdit->setEnabled(own);
    ui->chooseLogButton->setEnabled(own);
}

void SettingsDialog::chooseLogFile()
{
    // The log in the field, else the one followed, so the chooser opens
    // among the game's logs and not in the program's working folder.
    QString current = QDir::fromNativeSeparators(ui->logFileEdit->text().trimmed());
    if (current.isEmpty() && options.followedLog)
        current = options.followedLog();
    // Any starting path goes through chooserStart(), so the chooser gets an existing place or an
    // empty string.
    const QString chosen = options.chooseLogFile(this, chooserStart(current));
    if (chosen.isEmpty())
        return;
    ui->logFileEdit->setText(QDir::toNativeSeparators(chosen));
    // Picking a file also selects the player's own log; if that changes the button, its toggled
    // signal updates the widgets.
    ui->useLogButton->setChecked(true);
}

void SettingsDialog::accept()
{
    QString logFile = QDir::fromNativeSeparators(ui->logFileEdit->text().trimmed());
    // Automatic search is stored as an empty path. Otherwise the path must be absolute and not a
    // folder, but the file need not exist: logs/a.log is refused, while /data/logs/a.log passes
    // even before the game has written it.
    if (ui->findLogButton->isChecked())
        logFile.clear();
    else if (logFile.isEmpty() || QDir::isRelativePath(logFile) || QFileInfo(logFile).isDir()) {
        ui->problemLabel->setText(tr("Choose the game's log file, or let the program find it."));
        ui->problemLabel->show();
        return;
    }

    const QString leagueUrl = ui->leagueUrlEdit->text().trimmed();
    // An empty field is valid and removes the stored address further down.
    if (options.asksLeagueAddress && !leagueUrl.isEmpty()
        && leagueAddress(QUrl(), leagueUrl, QUrl()).isEmpty()) {
        ui->problemLabel->setText(tr("The league address is an http or https address with a "
                                                 "host, such as https://league.example.org."));
        ui->problemLabel->show();
        return;
    }

    const bool startWithDesktop = ui->startWithDesktopBox->isChecked();
    // The desktop's entry is touched only when the box differs from its present state. This is the
    // last step that can refuse, so nothing has been written to the settings if it fails.
    if (startWithDesktop != Autostart::isEnabled()
        && !Autostart::setEnabled(startWithDesktop, options.programPath)) {
        ui->problemLabel->setText(
            tr("The desktop's start list cannot be changed (%1).")
                .arg(QDir::toNativeSeparators(Autostart::entryLocation())));
        ui->problemLabel->show();
        return;
    }

    // Without a tray the box is disabled and the stored choice stays, ready for a session that has
    // one.
    if (ui->keepInTrayBox->isEnabled())
        settings->setValue(keepInTrayKey, ui->keepInTrayBox->isChecked());
    settings->setValue(logFileKey, logFile);
    // A language this build lacks was added as an item with its own code, so it is written back
    // unchanged unless the player picks another.
    const QString language = languageBox->currentData().toString();
    if (language.isEmpty())
        settings->remove(Languages::settingsKey);
    else
        settings->setValue(Languages::settingsKey, language);
    // When the address is not asked for, its group is hidden and a stored value is left as it is.
    if (options.asksLeagueAddress) {
        if (leagueUrl.isEmpty())
            settings->remove(leagueUrlKey);
        else
            settings->setValue(leagueUrlKey, leagueUrl);
    }
    replaysGroup->save(settings);
    // Writes the changes out now, before the dialog reports that it was accepted.
    settings->sync();
    QDialog::accept();
}

void SettingsDialog::showEvent(QShowEvent *event)
{
    // Show events come each time the dialog is shown again; only the first places it, so a
    // position the player moved it to is not overridden.
    if (!placed) {
        placed = true;
        WindowPlacement::placeOver(this, parentWidget());
    }
    QDialog::showEvent(event);
}
