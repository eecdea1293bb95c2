#pragma once

#include <QByteArray>
#include <QUiLoader>

namespace pelvaro::kit {

class FormWindow;

// Builds windows from Qt Designer layouts, creating the kit's own control classes by
// their class names and giving each control its layout name as object name.
class LayoutLoader : public QUiLoader {
    Q_OBJECT

public:
    explicit LayoutLoader(QObject* parent = nullptr);

    QWidget* createWidget(const QString& class_name, QWidget* parent = nullptr,
                          const QString& name = QString()) override;

    // Builds the window that `ui` describes; its top-level widget must be a FormWindow.
    // Throws std::runtime_error when the layout cannot be built.
    FormWindow* build(const QByteArray& ui);
};

// A loader that loads no Designer plugin; call on the UI thread once the application
// exists.
LayoutLoader* make_layout_loader(QObject* parent = nullptr);

// The layout's bytes from a file or resource path; throws std::runtime_error when it
// cannot be read.
QByteArray read_layout(const QString& path);

}  // namespace pelvaro::kit
