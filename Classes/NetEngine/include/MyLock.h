/*
 * Ties a pthread mutex to an object's lifetime and a lock to a scope.
 */
#pragma once
// One plain (non-recursive) mutex.
#include <pthread.h>

class MyLock {
public:
    MyLock() { pthread_mutex_init(&m_Mutex, nullptr); }
    ~MyLock() { pthread_mutex_destroy(&m_Mutex); }
    MyLock(const MyLock&) = delete;
    MyLock& operator=(const MyLock&) = delete;

    // A thread already holding the lock must not call this again.
    void Lock() { pthread_mutex_lock(&m_Mutex); }
    void Unlock() { pthread_mutex_unlock(&m_Mutex); }

private:
    pthread_mutex_t m_Mutex;
};

// Holds a MyLock for one scope.
class MyLockGuard {
public:
    explicit MyLockGuard(MyLock& lock) : m_Lock(lock) { m_Lock.Lock(); }
    ~MyLockGuard() { m_Lock.Unlock(); }
    MyLockGuard(const MyLockGuard&) = delete;
    MyLockGuard& operator=(const MyLockGuard&) = delete;

private:
    // Held by reference, so the lock must outlive the guard.
    MyLock& m_Lock;
};
