#pragma once

#include <QIcon>

#include "kit/control_ex.h"
#include "web/text.h"

class QListWidget;

namespace pelvaro::kit {

// A list of items, each a title with an optional picture. Items count from 1.
class ListboxEx : public ControlEx {
    Q_OBJECT

public:
    explicit ListboxEx(QWidget* parent = nullptr);

    // Appends an item and draws it at once; returns its 1-based index.
    int add_item(const Text& title, const QIcon& icon = {});
    int item_count() const;
    // The title of item `index`; empty when there is no such item.
    Text item_title(int index) const;
    void clear_items();
    // Repaints the list at once.
    void refresh();

    QListWidget* list() const { return list_; }

signals:
    void item_clicked(int index);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QListWidget* list_;
};

}  // namespace pelvaro::kit
