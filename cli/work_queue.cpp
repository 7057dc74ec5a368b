/*
 * A bounded queue shared between producers and worker threads. run waits on roomMade_ while
 * waiting_ holds limit_ tasks, then appends the task. Each worker takes tasks from the front and
 * runs them outside the lock. The destructor sets closing_ and joins the threads by clearing the
 * vector.
 */
#include "cli/work_queue.h"

#include <utility>

WorkQueue::WorkQueue(std::size_t threads) : limit_(threads)
{
    for (std::size_t i = 0; i < threads; ++i)
        threads_.emplace_back([this] { work(); });
}

WorkQueue::~WorkQueue()
{
    {
        const std::lock_guard lock(mutex_);
        closing_ = true;
    }
    taskWaiting_.notify_all();
    threads_.clear();
}

void WorkQueue::run(std::function<void()> task)
{
    std::unique_lock lock(mutex_);
    roomMade_.wait(lock, [this] { return waiting_.size() < limit_; });
    waiting_.push_back(std::move(task));
    lock.unlock();
    taskWaiting_.notify_one();
}

void WorkQueue::work()
{
    while (true) {
        std::unique_lock lock(mutex_);
        taskWaiting_.wait(lock, [this] { return closing_ || !waiting_.empty(); });
        // A worker returns only once it is closing and the queue is empty, so tasks already queued
        // still run.
        if (waiting_.empty())
            return;
        const std::function<void()> task = std::move(waiting_.front());
        waiting_.pop_front();
        lock.unlock();
        // A producer may be waiting for the room this made.
        roomMade_.notify_one();
        task();
    }
}
