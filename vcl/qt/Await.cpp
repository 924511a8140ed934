// The wait for blocking work: a worker thread, and a local event loop on the user-interface
// thread that handles all but the user's input until the worker is done.
#include "vcl/qt/Await.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>
#include <exception>
#include <mutex>
#include <thread>

#include "vcl/qt/Backend.h"

namespace vcl::qt {

void AwaitInBackground(const std::function<void()>& work) {
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || QThread::currentThread() != app->thread()) return work();

    // A wait nested in another (a timer that calls the server while a call is waited for) gets
    // its turn once the first work is done; the first work never needs this thread to finish.
    static std::mutex oneAtATime;
    const UserActionsHeld held;
    QEventLoop loop;
    std::exception_ptr failure;
    // Joined on every way out: an exception that a handler lets escape from the loop below
    // must not destroy a running thread (which would end the process).
    std::jthread worker([&] {
        {
            const std::lock_guard<std::mutex> turn(oneAtATime);
            try {
                work();
            } catch (...) {
                failure = std::current_exception();
            }
        }
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    // The loop also ends when the application is told to quit; the work is awaited all the same.
    worker.join();
    if (failure) std::rethrow_exception(failure);
}

}  // namespace vcl::qt
