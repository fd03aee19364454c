#pragma once

class QAbstractItemView;

// An item view's tooltips (its model's tooltip role) shown as plain text:
// names and maps in them come from strangers, and Qt would lay out one that
// looks like markup.
namespace PlainToolTips {

void install(QAbstractItemView *view);

} // namespace PlainToolTips
