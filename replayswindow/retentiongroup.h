#pragma once

#include <QGroupBox>

class ReplayLibrary;
class QCheckBox;
class QDoubleSpinBox;
class QLabel;
class QSettings;
class QSpinBox;

// The settings' "Replays" group: which old replays the program may move to
// the trash by itself (off by default), and how much the archive holds.
class RetentionGroup : public QGroupBox
{
    Q_OBJECT

public:
    // `library` may be null (no archive to measure).
    RetentionGroup(const QSettings &settings, ReplayLibrary *library, QWidget *parent = nullptr);

    // Writes the choices and hands them to the library.
    void save(QSettings *settings) const;

private:
    void updateWidgets();
    void showArchive();

    ReplayLibrary *library;
    QCheckBox *daysBox = nullptr;
    QSpinBox *daysSpin = nullptr;
    QCheckBox *sizeBox = nullptr;
    QDoubleSpinBox *sizeSpin = nullptr;
    QLabel *archiveLabel = nullptr;
};
