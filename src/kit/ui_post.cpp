#include "kit/ui_post.h"

#include <QCoreApplication>
#include <QThread>
#include <mutex>

#include "kit/runtime.h"

namespace pelvaro::kit {
namespace {

std::mutex target_mutex;
QObject* current_target = nullptr;

}  // namespace

void set_post_target(QObject* target) {
    {
        std::lock_guard<std::mutex> lock(target_mutex);
        current_target = target;
    }
    if (!target)
        return;
    // Forget the target under the lock as it is destroyed, so no post races its end.
    QObject::connect(
        target, &QObject::destroyed, QCoreApplication::instance(),
        [target] {
            std::lock_guard<std::mutex> lock(target_mutex);
            if (current_target == target)
                current_target = nullptr;
        },
        Qt::DirectConnection);
}

QObject* post_target() {
    std::lock_guard<std::mutex> lock(target_mutex);
    return current_target;
}

bool post_to_ui(std::function<void()> work) {
    std::lock_guard<std::mutex> lock(target_mutex);
    if (!current_target || program_ending())
        return false;
    // Queued: the closure becomes an event of the target's thread, after earlier posts.
    return QMetaObject::invokeMethod(current_target, std::move(work), Qt::QueuedConnection);
}

bool on_ui_thread() {
    const QCoreApplication* app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

}  // namespace pelvaro::kit
