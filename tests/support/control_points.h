#pragma once

// Where a user's click lands on the kit's controls, in the coordinates of the control's
// top-level window: the centre of a toolbar button, of a list item, of a report cell, of a
// caption control, of a popup menu's item. Items are scrolled into view first, as a user
// scrolls to them. Qt only; GUI tests and test programs include it.

#include <QAbstractItemView>
#include <QListWidget>
#include <QMenu>
#include <QTableWidget>
#include <QToolButton>

#include "kit/listbox_ex.h"
#include "kit/superlistbox_ex.h"
#include "kit/toolbar_ex.h"
#include "kit/window_ex.h"
#include "support/window_clicks.h"

namespace pelvaro::testing {

// The centre of the part of `index`'s cell that `view` shows, scrolled into view first.
inline QPoint item_point(QAbstractItemView& view, const QModelIndex& index) {
    view.scrollTo(index);
    const QRect shown = view.visualRect(index).intersected(view.viewport()->rect());
    return window_point(*view.viewport(), shown);
}

// The centre of toolbar button `button` (from 1).
inline QPoint toolbar_button_point(const kit::ToolbarEx& toolbar, int button) {
    return window_point(toolbar, toolbar.button_rect(button));
}

// The centre of list item `index` (from 1).
inline QPoint list_item_point(kit::ListboxEx& list, int index) {
    QListWidget& view = *list.list();
    return item_point(view, view.model()->index(index - 1, 0));
}

// The centre of report cell `row`, `column` (from 1).
inline QPoint cell_point(kit::SuperlistboxEx& report, int row, int column) {
    QTableWidget& table = *report.table();
    return item_point(table, table.model()->index(row - 1, column - 1));
}

// The frame's caption control "menu", "minimise" or "close"; null when it has none.
inline QToolButton* caption_control(const kit::WindowEx& frame, const char* name) {
    return frame.caption_button(QString::fromUtf8(name));
}

// The popup menu's item with `text`, null when there is none.
inline QAction* menu_item(const QMenu& menu, const QString& text) {
    for (QAction* action : menu.actions()) {
        if (!action->isSeparator() && action->text() == text)
            return action;
    }
    return nullptr;
}

// The centre of the popup menu's item `action`, in the menu's own window.
inline QPoint menu_item_point(const QMenu& menu, QAction* action) {
    return window_point(menu, menu.actionGeometry(action));
}

}  // namespace pelvaro::testing
