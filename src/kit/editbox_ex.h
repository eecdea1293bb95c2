#pragma once

#include "kit/control_ex.h"
#include "web/text.h"

class QPlainTextEdit;

namespace pelvaro::kit {

// A multi-line edit box. Its content keeps CR LF line breaks as the program gives them.
class EditboxEx : public ControlEx {
    Q_OBJECT
    Q_PROPERTY(QString content READ content_string WRITE set_content_string)
    Q_PROPERTY(bool readOnly READ read_only WRITE set_read_only)

public:
    explicit EditboxEx(QWidget* parent = nullptr);

    Text content() const;
    void set_content(const Text& content);
    // The content with CR LF line breaks.
    QString content_string() const;
    void set_content_string(const QString& content);

    bool read_only() const;
    void set_read_only(bool read_only);

    QPlainTextEdit* editor() const { return editor_; }

signals:
    void content_changed();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QPlainTextEdit* editor_;
};

}  // namespace pelvaro::kit
