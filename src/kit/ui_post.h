#pragma once

#include <QObject>
#include <functional>

namespace pelvaro::kit {

// Hands work from any thread to the UI thread, in the order it was posted.
//
// Closures run on the UI thread through a target object (the program uses its main
// window). Once the target is destroyed, or before one is set, posts are dropped, so a
// worker that is still running can never touch widgets that are gone. Once the program
// is ending, posts are dropped too.

// Sets the target; call on the UI thread. The target is forgotten when it is destroyed.
void set_post_target(QObject* target);
QObject* post_target();

// Queues `work` to run on the UI thread; callable from any thread. Returns false when
// the post was dropped because there is no target.
bool post_to_ui(std::function<void()> work);

// Whether the calling thread is the UI thread (the thread of the application object).
bool on_ui_thread();

}  // namespace pelvaro::kit
