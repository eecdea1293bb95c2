#pragma once

#include <QColor>
#include <cstdint>
#include <optional>

#include "kit/control_ex.h"
#include "web/text.h"

class QTableWidget;

namespace pelvaro::kit {

// Settings of one report-list column besides its title and width.
struct ColumnSettings {
    int kind = 0;                              // 2: an action column, its cells drawn as links
    std::optional<std::uint32_t> text_colour;  // 0x00BBGGRR; the kit's default when empty
    int setting_a = 0;                         // further settings the kit keeps
    int setting_b = 0;
    bool flag = false;
};

// A report list: titled columns and rows of text cells. Rows and columns count from 1.
// A column of width 0 is not drawn, but its cells keep their texts and stay readable.
// A click on any cell raises cell_clicked with its row and column.
class SuperlistboxEx : public ControlEx {
    Q_OBJECT

public:
    explicit SuperlistboxEx(QWidget* parent = nullptr);

    // Appends a column; returns its 1-based index.
    int insert_column(const Text& title, int width, const ColumnSettings& settings = {});
    int column_count() const;
    Text column_title(int column) const;
    int column_width(int column) const;
    bool column_shown(int column) const;
    std::optional<std::uint32_t> column_text_colour(int column) const;
    ColumnSettings column_settings(int column) const;

    // Inserts an empty row before `position`; a position below 1 or past the last row
    // appends. Returns the new row's index.
    int insert_row(int position = 0);
    int row_count() const;
    void delete_all_rows();
    // Cell texts; reading a cell that does not exist gives the empty text, and setting
    // one does nothing.
    void set_cell_text(int row, int column, const Text& text);
    Text cell_text(int row, int column) const;
    QColor cell_colour(int row, int column) const;
    // Repaints the whole list at once.
    void refresh();

    QTableWidget* table() const { return table_; }

signals:
    void cell_clicked(int row, int column);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QTableWidget* table_;
    QList<ColumnSettings> columns_;
};

}  // namespace pelvaro::kit
