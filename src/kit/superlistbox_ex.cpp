/*
 * Wraps a read-only QTableWidget with single-row selection and translates the 1-based row and
 * column numbers of its interface to the table's 0-based ones. Beside the table's columns it keeps
 * a parallel list of ColumnSettings, appended in insert_column, which set_cell_text applies when
 * it first creates a cell's item. Every accessor checks its indices first and gives an empty value
 * for out-of-range ones.
 */
#include "kit/superlistbox_ex.h"

#include <QHeaderView>
#include <QTableWidget>

#include "kit/colour.h"
#include "kit/qt_text.h"

namespace pelvaro::kit {
namespace {

// The 1-based check: 1 through count is valid, so 0 and anything past the last item fail.
bool valid_index(int index, int count) {
    return index >= 1 && index <= count;
}

}  // namespace

// The table is a child that resizeEvent sizes to this control's whole area.
SuperlistboxEx::SuperlistboxEx(QWidget* parent)
    : ControlEx(parent), table_(new QTableWidget(this)) {
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setSelectionMode(QAbstractItemView::SingleSelection);
    table_->setFrameShape(QFrame::NoFrame);
    table_->setShowGrid(false);
    table_->setWordWrap(false);
    table_->verticalHeader()->setVisible(false);
    table_->verticalHeader()->setDefaultSectionSize(26);
    table_->horizontalHeader()->setHighlightSections(false);
    table_->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    table_->setAlternatingRowColors(true);
    table_->setStyleSheet(
        QStringLiteral("QTableWidget { background: #ffffff; alternate-background-color: #f5f8fb; }"
                       "QTableWidget::item:selected { background: #dcebfb; color: #333333; }"
                       "QHeaderView::section { background: #eef2f6; color: #555555; border: 0;"
                       " border-right: 1px solid #dde3ea; padding-left: 6px; height: 26px; }"));
    // Qt reports 0-based cells; the signal passes them on 1-based.
    connect(table_, &QTableWidget::cellClicked, this,
            [this](int row, int column) { emit cell_clicked(row + 1, column + 1); });
}

int SuperlistboxEx::insert_column(const Text& title, int width, const ColumnSettings& settings) {
    const int column = table_->columnCount();
    table_->insertColumn(column);
    table_->setHorizontalHeaderItem(column, new QTableWidgetItem(to_qstring(title)));
    columns_.append(settings);
    // A width of 0 or less hides the column rather than sizing it, so column_width then reports 0
    // and column_shown reports false.
    if (width <= 0) {
        table_->setColumnHidden(column, true);
    } else {
        table_->setColumnWidth(column, width);
    }
    return column + 1;
}

int SuperlistboxEx::column_count() const {
    return table_->columnCount();
}

Text SuperlistboxEx::column_title(int column) const {
    if (!valid_index(column, column_count()))
        return {};
    const QTableWidgetItem* item = table_->horizontalHeaderItem(column - 1);
    return item ? to_text(item->text()) : Text();
}

int SuperlistboxEx::column_width(int column) const {
    if (!valid_index(column, column_count()))
        return 0;
    return table_->isColumnHidden(column - 1) ? 0 : table_->columnWidth(column - 1);
}

bool SuperlistboxEx::column_shown(int column) const {
    return valid_index(column, column_count()) && !table_->isColumnHidden(column - 1);
}

std::optional<std::uint32_t> SuperlistboxEx::column_text_colour(int column) const {
    if (!valid_index(column, column_count()))
        return std::nullopt;
    // columns_ grows with each insert_column, so its index matches the table's column index.
    return columns_[column - 1].text_colour;
}

ColumnSettings SuperlistboxEx::column_settings(int column) const {
    if (!valid_index(column, column_count()))
        return {};
    return columns_[column - 1];
}

int SuperlistboxEx::insert_row(int position) {
    const int count = row_count();
    // E.g. with 3 rows, position 2 gives row0 1 and returns 2, while position 0 or 4 gives row0 3
    // and returns 4.
    const int row0 = valid_index(position, count) ? position - 1 : count;
    table_->insertRow(row0);
    return row0 + 1;
}

int SuperlistboxEx::row_count() const {
    return table_->rowCount();
}

void SuperlistboxEx::delete_all_rows() {
    // Removes the rows and their items; the columns and their settings stay.
    table_->setRowCount(0);
}

void SuperlistboxEx::set_cell_text(int row, int column, const Text& text) {
    if (!valid_index(row, row_count()) || !valid_index(column, column_count()))
        return;
    QTableWidgetItem* item = table_->item(row - 1, column - 1);
    // Items are made lazily on the first write, which is the only time the column's colour and
    // kind are applied to a cell.
    if (!item) {
        item = new QTableWidgetItem;
        const ColumnSettings& settings = columns_[column - 1];
        if (settings.text_colour)
            item->setForeground(colour_from_bgr(*settings.text_colour));
        // Cells of kind 2 are underlined and centred.
        if (settings.kind == 2) {
            QFont font = item->font();
            font.setUnderline(true);
            item->setFont(font);
            item->setTextAlignment(Qt::AlignCenter);
        }
        table_->setItem(row - 1, column - 1, item);
    }
    item->setText(to_qstring(text));
}

Text SuperlistboxEx::cell_text(int row, int column) const {
    if (!valid_index(row, row_count()) || !valid_index(column, column_count()))
        return {};
    const QTableWidgetItem* item = table_->item(row - 1, column - 1);
    // A cell that exists but was never written also reads as empty.
    return item ? to_text(item->text()) : Text();
}

QColor SuperlistboxEx::cell_colour(int row, int column) const {
    if (!valid_index(row, row_count()) || !valid_index(column, column_count()))
        return {};
    const QTableWidgetItem* item = table_->item(row - 1, column - 1);
    // Gives an invalid QColor while the cell has no item yet.
    return item ? item->foreground().color() : QColor();
}

void SuperlistboxEx::refresh() {
    // Repaints the cell area; the headers are left as they are.
    table_->viewport()->update();
}

void SuperlistboxEx::resizeEvent(QResizeEvent*) {
    table_->setGeometry(rect());
}

}  // namespace pelvaro::kit
