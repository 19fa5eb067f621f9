#include "e2e/support/GLibLoop.h"

#include <glib.h>

#include <memory>

namespace clarivo::e2e {
namespace {

struct Scheduled {
    MainLoop::Task task;
    bool repeat = false;
    bool done = false;
};

gboolean runScheduled(gpointer data) {
    auto* scheduled = static_cast<std::shared_ptr<Scheduled>*>(data);
    (*scheduled)->task();
    if ((*scheduled)->repeat && !(*scheduled)->done)
        return G_SOURCE_CONTINUE;
    (*scheduled)->done = true;
    return G_SOURCE_REMOVE;
}

void releaseScheduled(gpointer data) {
    delete static_cast<std::shared_ptr<Scheduled>*>(data);
}

} // namespace

void GLibLoop::post(Task task) {
    auto* scheduled = new std::shared_ptr<Scheduled>(std::make_shared<Scheduled>(Scheduled{std::move(task)}));
    g_idle_add_full(G_PRIORITY_DEFAULT, runScheduled, scheduled, releaseScheduled);
}

TimerHandle GLibLoop::schedule(Duration delay, Task task, bool repeat) {
    auto shared = std::make_shared<Scheduled>(Scheduled{std::move(task), repeat});
    auto milliseconds = std::chrono::duration_cast<std::chrono::milliseconds>(delay).count();
    guint id =
        g_timeout_add_full(G_PRIORITY_DEFAULT, static_cast<guint>(std::max<long long>(milliseconds, 0)),
                           runScheduled, new std::shared_ptr<Scheduled>(shared), releaseScheduled);
    return TimerHandle([shared, id] {
        if (!shared->done) {
            shared->done = true;
            g_source_remove(id);
        }
    });
}

TimerHandle GLibLoop::singleShot(Duration delay, Task task) {
    return schedule(delay, std::move(task), false);
}

TimerHandle GLibLoop::repeating(Duration interval, Task task) {
    return schedule(interval, std::move(task), true);
}

void GLibLoop::dispatchPending() {
    while (g_main_context_iteration(nullptr, FALSE)) {
    }
}

void GLibLoop::runFor(Duration duration) {
    auto deadline = Clock::now() + duration;
    bool expired = false;
    guint timer = g_timeout_add_full(
        G_PRIORITY_DEFAULT,
        static_cast<guint>(std::chrono::duration_cast<std::chrono::milliseconds>(duration).count()),
        [](gpointer flag) -> gboolean {
            *static_cast<bool*>(flag) = true;
            return G_SOURCE_REMOVE;
        },
        &expired, nullptr);
    while (!expired && Clock::now() < deadline)
        g_main_context_iteration(nullptr, TRUE);
    if (!expired)
        g_source_remove(timer);
}

} // namespace clarivo::e2e
