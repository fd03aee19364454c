/*
 * Passes each notification along a chain of routes until one takes it. notify() shortens the texts
 * and tries the desktop service, whose answer arrives in a callback; fallBack() then tries the
 * balloon and lastly emits kept(). Whichever route it ends on, routed() reports it with the
 * shortened texts. `shownIds` links a topic to the service's last number for it.
 */
#include "notifier.h"

#include "desktopnotification.h"
#include "logging.h"
#include "history/plaintext.h"

#include <QPointer>
#include <QSystemTrayIcon>

// Defined here rather than left implicit: the default argument `= Options()` stands inside
// Notifier's own definition, where an implicit constructor could not yet use the members' initial
// values.
Notifier::Options::Options() = default;

Notifier::Notifier(const Options &options, QObject *parent)
    : QObject(parent)
    , options(options)
{
}

Notifier::~Notifier() = default;

std::function<bool(const QString &, const QString &, bool)> Notifier::balloonOf(QSystemTrayIcon *icon)
{
    // The returned function may outlive the icon; the guarded pointer turns null when the icon is
    // deleted, and the function then returns false.
    const QPointer<QSystemTrayIcon> tray(icon);
    return [tray](const QString &title, const QString &text, bool warning) {
        // Checked at every call, as the tray can come and go while the program runs. False sends
        // fallBack() on to kept().
        if (!tray || !tray->isVisible() || !QSystemTrayIcon::isSystemTrayAvailable()
            || !QSystemTrayIcon::supportsMessages())
            return false;
        // Qt's own balloon lays out what looks like markup; names come from
        // strangers.
        tray->showMessage(PlainText::inert(title), PlainText::inert(text),
                          warning ? QSystemTrayIcon::Warning : QSystemTrayIcon::Information);
        return true;
    };
}

void Notifier::setTrayBalloon(std::function<bool(const QString &, const QString &, bool)> balloon)
{
    options.trayBalloon = std::move(balloon);
}

void Notifier::notify(const QString &fullTitle, const QString &fullText, bool warning,
                      const QString &topic)
{
    // Read at a glance: however long what it tells of (a note pasted into
    // the dossier), the window holds the rest.
    const QString title = PlainText::elided(fullTitle, 200);
    const QString text = PlainText::elided(fullText, 4000, 60);
    if (!options.useDesktopService) {
        fallBack(title, text, warning, topic);
        return;
    }
    // Zero asks the service for a new notification. A topic not seen before also gives zero, as
    // that is the hash's default value.
    const uint replaces = topic.isEmpty() ? 0 : shownIds.value(topic);
    // The callback holds copies of the texts, since the answer may come after notify() has
    // returned.
    DesktopNotification::send(title, text, replaces, options.serviceTimeoutMs, this,
                              [this, title, text, warning, topic](bool taken, uint id) {
                                  if (!taken) {
                                      fallBack(title, text, warning, topic);
                                      return;
                                  }
                                  // The number is stored under the topic so that the next
                                  // notification on it can replace this one; without a topic there
                                  // is nothing to look it up by.
                                  if (!topic.isEmpty())
                                      shownIds.insert(topic, id);
                                  qCDebug(lcApp).noquote() << "notified:" << title;
                                  emit routed(Route::DesktopService, title, text);
                              });
}

void Notifier::fallBack(const QString &title, const QString &text, bool warning, const QString &topic)
{
    // An unset balloon function is skipped, and one that returns false counts as no tray.
    if (options.trayBalloon && options.trayBalloon(title, text, warning)) {
        qCDebug(lcApp).noquote() << "notified at the tray:" << title;
        emit routed(Route::TrayBalloon, title, text);
        return;
    }
    qCDebug(lcApp).noquote() << "notification kept for the window:" << title;
    emit routed(Route::Kept, title, text);
    emit kept(title, text, warning, topic.isEmpty() ? title : topic);
}
