// A program for the leak check's test: it brings up Qt's GUI on the offscreen platform and
// writes and reads back a JPEG through Qt's image plugin on the main thread, as the program
// does with its window backgrounds. libjpeg's first use of its thread-local data makes the
// dynamic linker allocate the main thread's block of it, which lives as long as the process.
// Run with "leak", it then drops an allocation of its own before ending with code 0.

#include <QBuffer>
#include <QGuiApplication>
#include <QImage>
#include <array>
#include <cstdio>
#include <cstring>

namespace {

// Writes a small picture as JPEG and reads it back; false when Qt has no JPEG plugin.
bool round_trip_a_jpeg() {
    QImage picture(16, 16, QImage::Format_RGB32);
    picture.fill(Qt::darkGreen);
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    if (!picture.save(&buffer, "JPEG"))
        return false;
    return QImage::fromData(jpeg, "JPEG").size() == picture.size();
}

// The leak the check must report: a block that nothing points to once this returns.
__attribute__((noinline)) void leak_on_purpose() {
    auto* forgotten = new std::array<char, 64>();
    forgotten->fill('x');
}

}  // namespace

int main(int argc, char** argv) {
    const bool leak = argc > 1 && std::strcmp(argv[1], "leak") == 0;
    QGuiApplication app(argc, argv);
    if (!round_trip_a_jpeg()) {
        std::fprintf(stderr, "no JPEG round trip: Qt's JPEG plugin is missing\n");
        return 3;
    }
    if (leak)
        leak_on_purpose();
    return 0;
}
