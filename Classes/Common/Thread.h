#pragma once
// A minimal thread base: start() runs run() on a new system thread once.
#include <pthread.h>

#include <atomic>
#include <mutex>

class Thread {
public:
    enum ThreadStatus { READY = 0, RUNNING = 1, FINISHED = 3 };

    Thread() = default;
    virtual ~Thread() = default;
    Thread(const Thread&) = delete;
    Thread& operator=(const Thread&) = delete;

    virtual void stop() {}
    virtual void run() {}

    // Creates the system thread when READY and returns the creation result; otherwise -1.
    int start();
    // Ends the calling thread with result.
    static void exit(void* result);

    void setStatus(ThreadStatus status) { status_ = status; }
    ThreadStatus getStatus() const { return status_; }

private:
    static void* body(void* self);

    pthread_t handle_ = 0;
    // Written by the thread body, read by the owner.
    std::atomic<ThreadStatus> status_{READY};
};

// Thread bodies that have finished, guarded by g_thread_lock.
extern int g_QuitThreadCount;
extern std::mutex g_thread_lock;
