#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QWidget>

#include <functional>

class QVBoxLayout;

// A bar at the top of the window for what the player should know or do:
// each message has a key, so a newer one replaces it and it can be taken
// away when it no longer holds; it may carry buttons and a details text
// (shown in its tooltip and on "Details"). Messages stay until cleared or
// closed, so one that came while the window was hidden is seen when it is
// shown again.
class MessageBar : public QWidget
{
    Q_OBJECT

public:
    struct Action
    {
        QString text;
        std::function<void()> run;
    };

    explicit MessageBar(QWidget *parent = nullptr);
    ~MessageBar() override;

    // Shows the message under `key`, replacing the one there.
    void showMessage(const QString &key, const QString &text, const QString &details = QString(),
                     const QList<Action> &actions = {}, bool warning = false);
    void clearMessage(const QString &key);

    bool hasMessage(const QString &key) const;
    QString text(const QString &key) const;
    QString details(const QString &key) const;
    QStringList keys() const;
    // The entry of `key`, to find its buttons; null when there is none.
    QWidget *entry(const QString &key) const;

signals:
    void messagesChanged();

private:
    struct Message
    {
        QWidget *widget = nullptr;
        QString text;
        QString details;
    };

    QVBoxLayout *layout = nullptr;
    QHash<QString, Message> messages;
    QStringList order;
};
