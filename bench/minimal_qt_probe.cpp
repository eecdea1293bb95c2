// The yardstick for the start-up benchmark: a minimal Qt Widgets program that loads one
// Designer layout at run time, shows it and prints "shown <peak resident KiB>".

#include <QApplication>
#include <QFile>
#include <QUiLoader>
#include <QWidget>
#include <cstdio>

#include "peak_memory.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QUiLoader loader;
    QFile layout(QStringLiteral(PELVARO_MINIMAL_LAYOUT));
    if (!layout.open(QIODevice::ReadOnly))
        return 1;
    QWidget* window = loader.load(&layout);
    if (!window)
        return 1;
    window->show();
    QCoreApplication::processEvents();  // the first paint
    std::printf("shown %ld\n", peak_resident_kib());
    std::fflush(stdout);
    delete window;
    return 0;
}
