/*
 * Lets the user set limits on the age and total size of the kept replays, each as a checkbox with
 * a number beside it. The constructor fills the widgets from the settings, and save() turns them
 * back into RetentionRules for the settings and the library. In the rules a value above zero means
 * the limit is on. With a library given, the group also asks it for a fresh listing and shows the
 * archive's size when that arrives.
 */
#include "retentiongroup.h"

#include "history/replaylibrary.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QLabel>
#include <QSettings>
#include <QSpinBox>

RetentionGroup::RetentionGroup(const QSettings &settings, ReplayLibrary *library, QWidget *parent)
    : QGroupBox(tr("Replays"), parent)
    , library(library)
{
    setObjectName(QStringLiteral("replaysGroup"));
    const RetentionRules rules = RetentionRules::fromSettings(settings);

    daysBox = new QCheckBox(tr("Keep only the replays of the last"), this);
    daysBox->setObjectName(QStringLiteral("keepDaysBox"));
    daysSpin = new QSpinBox(this);
    daysSpin->setObjectName(QStringLiteral("keepDaysSpin"));
    daysSpin->setAccessibleName(tr("Days of replays to keep"));
    // Starts at 1 because a limit of 0 days would read as "off" when the rules are loaded again.
    daysSpin->setRange(1, 3650);
    // The suffix follows the number: " day" for 1, and each language's own plural forms.
    const auto setDaysSuffix = [this](int days) {
        daysSpin->setSuffix(days == 1 ? tr(" day") : tr(" days", nullptr, days));
    };
    connect(daysSpin, qOverload<int>(&QSpinBox::valueChanged), this, setDaysSuffix);
    // A limit that is off still shows a proposal, 90 days, for when the user ticks the box.
    daysSpin->setValue(rules.keepDays > 0 ? rules.keepDays : 90);
    // The signal alone is not enough: after setRange() the box already stands at 1, so a stored
    // limit of 1 day changes nothing, emits nothing and would leave the number without a suffix.
    setDaysSuffix(daysSpin->value());
    daysBox->setChecked(rules.keepDays > 0);

    sizeBox = new QCheckBox(tr("Keep at most"), this);
    sizeBox->setObjectName(QStringLiteral("keepSizeBox"));
    sizeSpin = new QDoubleSpinBox(this);
    sizeSpin->setObjectName(QStringLiteral("keepSizeSpin"));
    sizeSpin->setAccessibleName(tr("Gigabytes of replays to keep at most"));
    sizeSpin->setRange(0.1, 10000);
    sizeSpin->setDecimals(1);
    sizeSpin->setSuffix(tr(" GB"));
    // Gigabytes are decimal here and in save(): 2500000000 bytes show as 2.5. The two factors must
    // stay the same, or the limit would shift with each save.
    sizeSpin->setValue(rules.keepBytes > 0 ? double(rules.keepBytes) / 1e9 : 5);
    sizeBox->setChecked(rules.keepBytes > 0);

    auto *note = new QLabel(tr("Older replays go to the trash. Pinned replays, and those whose "
                               "report the league has not accepted, are always kept."),
                            this);
    note->setWordWrap(true);
    archiveLabel = new QLabel(this);
    archiveLabel->setObjectName(QStringLiteral("archiveSizeLabel"));
    archiveLabel->setTextFormat(Qt::PlainText);

    auto *layout = new QGridLayout(this);
    layout->addWidget(daysBox, 0, 0);
    layout->addWidget(daysSpin, 0, 1);
    layout->addWidget(sizeBox, 1, 0);
    layout->addWidget(sizeSpin, 1, 1);
    layout->addWidget(note, 2, 0, 1, 3);
    layout->addWidget(archiveLabel, 3, 0, 1, 3);
    layout->setColumnStretch(2, 1);

    connect(daysBox, &QCheckBox::toggled, this, &RetentionGroup::updateWidgets);
    connect(sizeBox, &QCheckBox::toggled, this, &RetentionGroup::updateWidgets);
    // The boxes were ticked before their signals were connected, so the number fields get their
    // first enabled state here.
    updateWidgets();
    if (library) {
        connect(library, &ReplayLibrary::listed, this, &RetentionGroup::showArchive);
        connect(library, &ReplayLibrary::removed, this, &RetentionGroup::showArchive);
        // Set after connecting and before refresh(), so that the result replaces this text and not
        // the other way round.
        archiveLabel->setText(tr("Archive: measuring..."));
        library->refresh();
    } else {
        archiveLabel->hide();
    }
}

void RetentionGroup::updateWidgets()
{
    daysSpin->setEnabled(daysBox->isChecked());
    sizeSpin->setEnabled(sizeBox->isChecked());
}

void RetentionGroup::showArchive()
{
    archiveLabel->setText(tr("Archive: %1").arg(ReplayLibrary::archiveText(
        library->files().size(), library->totalBytes())));
}

void RetentionGroup::save(QSettings *settings) const
{
    // An unticked box leaves its rule at the default of RetentionRules; the number still shown
    // beside it is not stored.
    RetentionRules rules;
    if (daysBox->isChecked())
        rules.keepDays = daysSpin->value();
    if (sizeBox->isChecked())
        rules.keepBytes = qint64(sizeSpin->value() * 1e9);
    rules.save(settings);
    // The library gets the same rules directly, besides the copy in the settings.
    if (library)
        library->setRules(rules);
}
