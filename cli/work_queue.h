#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

// Tasks run on threads of their own, in the order given. At most as many
// tasks wait as there are threads: a producer that gets ahead waits, so the
// memory the waiting tasks hold stays bounded.
class WorkQueue {
public:
    explicit WorkQueue(std::size_t threads);
    // Runs every task given, then ends the threads.
    ~WorkQueue();
    WorkQueue(const WorkQueue&) = delete;
    WorkQueue& operator=(const WorkQueue&) = delete;

    void run(std::function<void()> task);

private:
    void work();

    std::mutex mutex_;
    std::condition_variable taskWaiting_;  // for the threads
    std::condition_variable roomMade_;     // for the producers
    std::deque<std::function<void()>> waiting_;
    std::size_t limit_;
    bool closing_ = false;
    std::vector<std::jthread> threads_;
};
