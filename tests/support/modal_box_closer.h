#pragma once

// Closes the kit's modal message boxes as they open, after letting a check look at
// each one. Qt only; GUI tests, tools and benchmarks include it.

#include <QApplication>
#include <QMessageBox>
#include <QStringList>
#include <QTimer>
#include <functional>

namespace pelvaro::testing {

class ModalBoxCloser {
public:
    using Inspect = std::function<void(QMessageBox& box)>;

    explicit ModalBoxCloser(Inspect inspect = {}) : inspect_(std::move(inspect)) {
        timer_.setInterval(5);
        QObject::connect(&timer_, &QTimer::timeout, &timer_, [this] { close_open_box(); });
        timer_.start();
    }

    // The texts of the boxes closed so far, in order.
    const QStringList& texts() const { return texts_; }

private:
    void close_open_box() {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible())
            return;
        texts_.append(box->text());
        if (inspect_)
            inspect_(*box);
        box->done(QMessageBox::Ok);
    }

    Inspect inspect_;
    QTimer timer_;
    QStringList texts_;
};

}  // namespace pelvaro::testing
