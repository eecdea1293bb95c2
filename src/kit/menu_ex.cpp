/*
 * Keeps a flat list of items whose id is their 1-based position, and builds a fresh QMenu from
 * that list on every popup, so items and attributes changed between popups show the next time.
 * Choosing an action, or calling choose directly, passes the id to the stored callback.
 */
#include "kit/menu_ex.h"

#include <QCursor>
#include <QMenu>

#include "kit/colour.h"
#include "kit/qt_text.h"

namespace pelvaro::kit {

MenuEx::MenuEx() = default;

MenuEx::~MenuEx() {
    delete menu_;
}

void MenuEx::set_attributes(const MenuAttributes& attributes) {
    attributes_ = attributes;
}

int MenuEx::insert_item(const Text& text, int kind) {
    // Ids equal position + 1; item_text and item_kind rely on this to index items_[id - 1].
    const int id = static_cast<int>(items_.size()) + 1;
    items_.push_back({id, to_qstring(text), kind});
    return id;
}

std::vector<int> MenuEx::item_ids() const {
    std::vector<int> ids;
    for (const Item& item : items_)
        ids.push_back(item.id);
    return ids;
}

Text MenuEx::item_text(int id) const {
    return id >= 1 && id <= item_count() ? to_text(items_[id - 1].text) : Text();
}

int MenuEx::item_kind(int id) const {
    return id >= 1 && id <= item_count() ? items_[id - 1].kind : 0;
}

void MenuEx::build_menu() {
    // The previous menu goes, along with the connections to its actions; on the first popup menu_
    // is null and the delete does nothing.
    delete menu_;
    menu_ = new QMenu;
    const QColor grey = colour_from_bgr(attributes_.colour_a);
    // Item height is item_height minus 6, at least 10: the default 25 gives 19px.
    menu_->setStyleSheet(QStringLiteral("QMenu { background: %1; color: #ffffff; border: 0; }"
                                        "QMenu::item { height: %2px; padding: 0 28px 0 20px; }"
                                        "QMenu::item:selected { background: #2d8cf0; }"
                                        "QMenu::separator { height: 1px; background: #808080;"
                                        " margin: 3px 8px; }")
                             .arg(grey.name())
                             .arg(qMax(attributes_.item_height - 6, 10)));
    for (const Item& item : items_) {
        if (item.kind == kSeparator) {
            menu_->addSeparator();
            continue;
        }
        const int id = item.id;
        connect(menu_->addAction(item.text), &QAction::triggered, this, [this, id] { choose(id); });
    }
}

void MenuEx::popup(std::optional<QPoint> at, int, int) {
    build_menu();
    menu_->popup(at.value_or(QCursor::pos()));
}

void MenuEx::choose(int id) {
    if (id < 1 || id > item_count() || !callback_)
        return;
    callback_(id, 0, 0, 0);
}

}  // namespace pelvaro::kit
