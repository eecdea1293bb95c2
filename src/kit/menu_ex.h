#pragma once

#include <QMenu>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QString>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "web/text.h"

namespace pelvaro::kit {

// Look settings of a popup menu. The colours are 0x00BBGGRR (high byte ignored); the
// further settings are kept as given.
struct MenuAttributes {
    std::uint32_t colour_a = 0x606060;
    std::uint32_t colour_b = 0x606060;
    int item_height = 25;
    int further[6] = {0, 0, 0, 0, 0, 0};
};

// A popup menu that belongs to no window. Items get ids that count from 1 in the order
// they are inserted; an item of kind 1 is a separator, drawn without text. When the
// user chooses an item the callback runs with four integers: the item's id, then three
// that are always 0.
class MenuEx : public QObject {
    Q_OBJECT

public:
    static constexpr int kSeparator = 1;
    using ItemCallback = std::function<void(int id, int a, int b, int c)>;

    MenuEx();
    ~MenuEx() override;

    void set_item_callback(ItemCallback callback) { callback_ = std::move(callback); }
    bool has_item_callback() const { return static_cast<bool>(callback_); }
    void set_attributes(const MenuAttributes& attributes);
    const MenuAttributes& attributes() const { return attributes_; }

    // Appends an item at the top level; returns its id.
    int insert_item(const Text& text, int kind = 0);
    int item_count() const { return static_cast<int>(items_.size()); }
    // The ids of the items, in menu order.
    std::vector<int> item_ids() const;
    Text item_text(int id) const;
    int item_kind(int id) const;

    // Shows the menu at `at` (the mouse pointer when omitted) and returns at once.
    // `third` and `fourth` are kept for the menu's look and change nothing here.
    void popup(std::optional<QPoint> at = std::nullopt, int third = 0, int fourth = 0);
    // Runs the callback as if the user had chosen item `id`; an unknown id does nothing.
    void choose(int id);
    // The menu as shown; null until the first popup.
    QMenu* shown_menu() const { return menu_; }

private:
    struct Item {
        int id;
        QString text;
        int kind;
    };
    void build_menu();

    std::vector<Item> items_;
    MenuAttributes attributes_;
    ItemCallback callback_;
    QPointer<QMenu> menu_;
};

}  // namespace pelvaro::kit
