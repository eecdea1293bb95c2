/*
 * Turns Designer layout bytes into a FormWindow. createWidget first looks the class name up among
 * the kit's controls and falls back to QUiLoader for anything else. build loads from an in-memory
 * buffer and checks the root type, and read_layout supplies the bytes. make_layout_loader
 * constructs the loader so that its Designer plugin scan finds nothing.
 */
#include "kit/layout_loader.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <stdexcept>

#include "kit/button_ex.h"
#include "kit/editbox_ex.h"
#include "kit/form_window.h"
#include "kit/iconbox_ex.h"
#include "kit/label_ex.h"
#include "kit/listbox_ex.h"
#include "kit/picture_ex.h"
#include "kit/progressbar_ex.h"
#include "kit/superlistbox_ex.h"
#include "kit/toolbar_ex.h"
#include "kit/window_ex.h"

namespace pelvaro::kit {
namespace {

template <typename T>
QWidget* make(QWidget* parent) {
    return new T(parent);
}

QWidget* make_kit_widget(const QString& class_name, QWidget* parent) {
    using Maker = QWidget* (*)(QWidget*);
    // Built once on first use; each entry points at make<T>, which constructs the control with the
    // given parent.
    static const QHash<QString, Maker> makers = {
        {QStringLiteral("FormWindow"), &make<FormWindow>},
        {QStringLiteral("WindowEx"), &make<WindowEx>},
        {QStringLiteral("LabelEx"), &make<LabelEx>},
        {QStringLiteral("PictureEx"), &make<PictureEx>},
        {QStringLiteral("ButtonEx"), &make<ButtonEx>},
        {QStringLiteral("IconboxEx"), &make<IconboxEx>},
        {QStringLiteral("ProgressbarEx"), &make<ProgressbarEx>},
        {QStringLiteral("EditboxEx"), &make<EditboxEx>},
        {QStringLiteral("ListboxEx"), &make<ListboxEx>},
        {QStringLiteral("SuperlistboxEx"), &make<SuperlistboxEx>},
        {QStringLiteral("ToolbarEx"), &make<ToolbarEx>},
    };
    const auto maker = makers.find(class_name);
    // A null result for an unknown name tells createWidget to let QUiLoader handle the class.
    return maker == makers.end() ? nullptr : (*maker)(parent);
}

}  // namespace

LayoutLoader::LayoutLoader(QObject* parent) : QUiLoader(parent) {}

LayoutLoader* make_layout_loader(QObject* parent) {
    // QUiLoader loads every Designer plugin it finds under the library paths as it is made
    // (Qt Quick's among them: tens of milliseconds and megabytes at start). The layouts use
    // only the kit's classes and plain Qt widgets, so the loader is made while there are
    // no library paths.
    const QStringList library_paths = QCoreApplication::libraryPaths();
    QCoreApplication::setLibraryPaths({});
    auto* loader = new LayoutLoader(parent);
    // Restored right away, so the rest of the program still sees its plugin paths.
    QCoreApplication::setLibraryPaths(library_paths);
    return loader;
}

QWidget* LayoutLoader::createWidget(const QString& class_name, QWidget* parent,
                                    const QString& name) {
    QWidget* widget = make_kit_widget(class_name, parent);
    if (!widget)
        return QUiLoader::createWidget(class_name, parent, name);
    // The kit's controls bypass QUiLoader::createWidget, so the layout name is set here to let
    // code find them by name.
    widget->setObjectName(name);
    return widget;
}

FormWindow* LayoutLoader::build(const QByteArray& ui) {
    QBuffer buffer;
    buffer.setData(ui);
    buffer.open(QIODevice::ReadOnly);
    QWidget* root = load(&buffer);
    auto* window = qobject_cast<FormWindow*>(root);
    if (!window) {
        // Deletes whatever was built when the root is not a FormWindow (null when loading failed),
        // so nothing is left behind before the throw.
        delete root;
        throw std::runtime_error("layout could not be built: " + errorString().toStdString());
    }
    // Done once the whole tree is built, for every WindowEx at any depth under the window.
    for (WindowEx* frame : window->findChildren<WindowEx*>())
        frame->cover_window();
    return window;
}

QByteArray read_layout(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        throw std::runtime_error("layout not found: " + path.toStdString());
    }
    return file.readAll();
}

}  // namespace pelvaro::kit
