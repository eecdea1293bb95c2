/*
 * Wraps a QListWidget child that fills the control (resizeEvent keeps its geometry equal to the
 * control's rect). It maps the list's 0-based rows to the 1-based indices used by add_item,
 * item_title and item_clicked.
 */
#include "kit/listbox_ex.h"

#include <QListWidget>

#include "kit/qt_text.h"

namespace pelvaro::kit {

ListboxEx::ListboxEx(QWidget* parent) : ControlEx(parent), list_(new QListWidget(this)) {
    list_->setFrameShape(QFrame::NoFrame);
    list_->setIconSize(QSize(18, 20));
    list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list_->setStyleSheet(
        QStringLiteral("QListWidget { background: #3a4656; color: #ffffff; outline: 0; }"
                       "QListWidget::item { height: 30px; padding-left: 6px; }"
                       "QListWidget::item:hover { background: #4b5b70; }"
                       "QListWidget::item:selected { background: #2d8cf0; color: #ffffff; }"
                       "QListWidget:disabled { color: #9aa5b3; }"));
    // Row 0 is reported as index 1, matching what add_item returned for that item.
    connect(list_, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { emit item_clicked(list_->row(item) + 1); });
}

int ListboxEx::add_item(const Text& title, const QIcon& icon) {
    list_->addItem(new QListWidgetItem(icon, to_qstring(title)));
    refresh();
    return item_count();
}

int ListboxEx::item_count() const {
    return list_->count();
}

Text ListboxEx::item_title(int index) const {
    // QListWidget::item gives null for a row out of range, so index 0 or an index past the end
    // yields an empty Text.
    const QListWidgetItem* item = list_->item(index - 1);
    return item ? to_text(item->text()) : Text();
}

void ListboxEx::clear_items() {
    list_->clear();
}

void ListboxEx::refresh() {
    // repaint draws synchronously, unlike update, which only schedules a paint.
    list_->viewport()->repaint();
}

void ListboxEx::resizeEvent(QResizeEvent*) {
    list_->setGeometry(rect());
}

}  // namespace pelvaro::kit
