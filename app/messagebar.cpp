/*
 * Shows messages as coloured rows, each found again by its key. `messages` holds the row and texts
 * of a key and `order` lists the keys by first appearance; both must change together, as
 * showMessage() and clearMessage() do. The bar is visible only while it has a message, and
 * messagesChanged() goes out once the state is up to date.
 */
#include "messagebar.h"

#include "history/plaintext.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

MessageBar::MessageBar(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("messageBar"));
    layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    hide();
}

MessageBar::~MessageBar() = default;

void MessageBar::showMessage(const QString &key, const QString &text, const QString &details,
                             const QList<Action> &actions, bool warning)
{
    // A key already shown keeps its position in `order`; only a new one is appended, so replacing
    // a message does not move it to the end of keys().
    const bool replacing = messages.contains(key);
    if (replacing)
        delete messages.value(key).widget;
    else
        order.append(key);

    auto *frame = new QFrame(this);
    frame->setObjectName(key);
    frame->setFrameShape(QFrame::StyledPanel);
    // A plain child widget does not paint its own background, so without this the Window colour
    // below would not show.
    frame->setAutoFillBackground(true);
    QPalette colours = frame->palette();
    colours.setColor(QPalette::Window, warning ? QColor(255, 236, 204) : QColor(221, 235, 255));
    // The backgrounds are light in both cases, so the text is set dark rather than left to the
    // desktop's theme, which may use light text.
    colours.setColor(QPalette::WindowText, QColor(20, 20, 20));
    frame->setPalette(colours);
    auto *row = new QHBoxLayout(frame);
    row->setContentsMargins(8, 4, 4, 4);

    auto *label = new QLabel(text, frame);
    label->setObjectName(QStringLiteral("messageText"));
    label->setTextFormat(Qt::PlainText); // paths and names come from outside
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    label->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    if (!details.isEmpty())
        label->setToolTip(PlainText::toolTip(details));
    row->addWidget(label, 1);

    for (const Action &action : actions) {
        auto *button = new QPushButton(action.text, frame);
        // The connection keeps its own copy, since `actions` belongs to the caller and may be gone
        // when the button is clicked. An action with no function gives a button that does nothing.
        const auto run = action.run;
        connect(button, &QPushButton::clicked, this, [run] {
            if (run)
                run();
        });
        row->addWidget(button);
    }
    if (!details.isEmpty()) {
        //: Shows more about the message in the bar.
        auto *more = new QPushButton(tr("Details"), frame);
        more->setObjectName(QStringLiteral("detailsButton"));
        more->setCheckable(true);
        auto *detailText = new QLabel(details, frame);
        detailText->setObjectName(QStringLiteral("messageDetails"));
        detailText->setTextFormat(Qt::PlainText);
        detailText->setTextInteractionFlags(Qt::TextSelectableByMouse);
        detailText->setWordWrap(true);
        detailText->hide();
        // The checked state drives the visibility directly: one click shows the details, the next
        // hides them.
        connect(more, &QPushButton::toggled, detailText, &QWidget::setVisible);
        row->addWidget(more);
        auto *column = new QVBoxLayout;
        column->setContentsMargins(0, 0, 0, 0);
        // The label is already in the row, so it is taken out and put in a column with the details
        // under it. The column goes in at index 0 with the label's stretch of 1, which keeps the
        // buttons at the right.
        row->removeWidget(label);
        column->addWidget(label);
        column->addWidget(detailText);
        row->insertLayout(0, column, 1);
    }
    auto *close = new QToolButton(frame);
    close->setObjectName(QStringLiteral("closeButton"));
    close->setText(QStringLiteral("\u00d7"));
    close->setToolTip(tr("Close this message"));
    close->setAutoRaise(true);
    connect(close, &QToolButton::clicked, this, [this, key] { clearMessage(key); });
    row->addWidget(close);

    layout->insertWidget(int(order.indexOf(key)), frame);
    messages.insert(key, {frame, text, details});
    show();
    emit messagesChanged();
}

void MessageBar::clearMessage(const QString &key)
{
    const auto it = messages.find(key);
    if (it == messages.end())
        return;
    // Hidden at once but deleted later: the call may come from the close button inside this very
    // row, whose click is still being handled, and `key` may be the copy held by that button's
    // connection.
    it->widget->hide();
    it->widget->deleteLater();
    // Invalidates `it`, so the widget has to be dealt with first.
    messages.erase(it);
    order.removeAll(key);
    if (messages.isEmpty())
        hide();
    emit messagesChanged();
}

bool MessageBar::hasMessage(const QString &key) const
{
    return messages.contains(key);
}

QString MessageBar::text(const QString &key) const
{
    // An unknown key yields a default Message, so text() and details() return empty strings and
    // entry() returns null.
    return messages.value(key).text;
}

QString MessageBar::details(const QString &key) const
{
    return messages.value(key).details;
}

QStringList MessageBar::keys() const
{
    return order;
}

QWidget *MessageBar::entry(const QString &key) const
{
    return messages.value(key).widget;
}
