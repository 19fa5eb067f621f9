#include "app/platform/QtMainLoop.h"

#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <limits>

namespace clarivo {
namespace {

int toMilliseconds(MainLoop::Duration duration) {
    using std::chrono::milliseconds;
    // Round up, so that a timer never fires before its due time.
    const auto ms = std::chrono::ceil<milliseconds>(std::max(duration, MainLoop::Duration{})).count();
    return static_cast<int>(std::min<long long>(ms, std::numeric_limits<int>::max()));
}

} // namespace

QtMainLoop::QtMainLoop() = default;
QtMainLoop::~QtMainLoop() = default;

void QtMainLoop::post(Task task) {
    // A queued invocation is safe from any thread; it runs on the context's thread.
    QMetaObject::invokeMethod(
        &context_, [task = std::move(task)] { task(); }, Qt::QueuedConnection);
}

TimerHandle QtMainLoop::singleShot(Duration delay, Task task) {
    return start(delay, false, std::move(task));
}

TimerHandle QtMainLoop::repeating(Duration interval, Task task) {
    return start(interval, true, std::move(task));
}

TimerHandle QtMainLoop::start(Duration interval, bool repeats, Task task) {
    auto* timer = new QTimer(&context_);
    timer->setTimerType(Qt::PreciseTimer);
    timer->setSingleShot(!repeats);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, repeats, task = std::move(task)] {
        if (!repeats)
            timer->deleteLater();
        task();
    });
    timer->start(toMilliseconds(interval));
    return TimerHandle([guarded = QPointer<QTimer>(timer)] {
        if (guarded) {
            guarded->stop();
            guarded->deleteLater();
        }
    });
}

} // namespace clarivo
