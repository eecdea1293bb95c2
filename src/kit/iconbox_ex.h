#pragma once

#include <QIcon>
#include <QList>

#include "kit/control_ex.h"
#include "web/text.h"

namespace pelvaro::kit {

// An icon list: items with a picture above a title, laid out in rows.
class IconboxEx : public ControlEx {
    Q_OBJECT

public:
    explicit IconboxEx(QWidget* parent = nullptr);

    // Appends an item; returns its 1-based index.
    int add_item(const Text& title, const QIcon& icon = {});
    int item_count() const { return static_cast<int>(items_.size()); }
    void clear_items();

signals:
    void item_clicked(int index);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    struct Item {
        QString title;
        QIcon icon;
    };
    QRect item_rect(int index0) const;

    QList<Item> items_;
};

}  // namespace pelvaro::kit
