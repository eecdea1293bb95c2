/*
 * Wraps a frameless, styled QPlainTextEdit that fills the control and forwards its text changes as
 * content_changed. Line breaks are converted so the program sees CR LF while the editor holds LF.
 */
#include "kit/editbox_ex.h"

#include <QPlainTextEdit>

#include "kit/qt_text.h"

namespace pelvaro::kit {

EditboxEx::EditboxEx(QWidget* parent) : ControlEx(parent), editor_(new QPlainTextEdit(this)) {
    editor_->setFrameShape(QFrame::NoFrame);
    editor_->setStyleSheet(QStringLiteral(
        "QPlainTextEdit { background: #f7f9fc; color: #333333; border: 1px solid #dde3ea; }"));
    connect(editor_, &QPlainTextEdit::textChanged, this, &EditboxEx::content_changed);
}

Text EditboxEx::content() const {
    return to_text(content_string());
}

void EditboxEx::set_content(const Text& content) {
    set_content_string(to_qstring(content));
}

QString EditboxEx::content_string() const {
    QString text = editor_->toPlainText();
    // For example, "a\nb" in the editor comes back as "a\r\nb"; set_content_string turns CR LF
    // back into LF before the editor sees it.
    return text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
}

void EditboxEx::set_content_string(const QString& content) {
    QString text = content;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    editor_->setPlainText(text);
}

bool EditboxEx::read_only() const {
    return editor_->isReadOnly();
}

void EditboxEx::set_read_only(bool read_only) {
    editor_->setReadOnly(read_only);
}

void EditboxEx::resizeEvent(QResizeEvent*) {
    // The editor sits in no layout, so it is sized to the whole control here.
    editor_->setGeometry(rect());
}

}  // namespace pelvaro::kit
