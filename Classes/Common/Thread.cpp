/*
 * Runs a Thread object's run() on a detached pthread, moving its status from READY to RUNNING to
 * FINISHED around that call.
 */
#include "Thread.h"

int g_QuitThreadCount = 0;
std::mutex g_thread_lock;

int Thread::start() {
    if (status_ != READY) return -1;
    pthread_attr_t attr;
    pthread_attr_init(&attr);
    // Nobody joins these threads: let the system reclaim them when they end.
    pthread_attr_setdetachstate(&attr, PTHREAD_CREATE_DETACHED);
    // The new thread works on this until body() has set FINISHED, so the object must live that
    // long.
    int rc = pthread_create(&handle_, &attr, &Thread::body, this);
    pthread_attr_destroy(&attr);
    return rc;
}

void Thread::exit(void* result) { pthread_exit(result); }

void* Thread::body(void* self) {
    auto* thread = static_cast<Thread*>(self);
    thread->setStatus(RUNNING);
    thread->run();
    thread->setStatus(FINISHED);
    std::lock_guard<std::mutex> lock(g_thread_lock);
    ++g_QuitThreadCount;
    return nullptr;
}
