#pragma once

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

// Calls worker(i) for every i in [0, count) on up to `threads` threads, the
// calling one among them, each thread with a worker of its own from
// makeWorker(). Returns once every thread has been joined, so a caller that
// was one thread is one thread again; the first exception is rethrown then.
template <class MakeWorker>
void ForEachOnThreads(std::size_t count, int threads, MakeWorker makeWorker)
{
    std::atomic<std::size_t> next{0};
    std::exception_ptr failure;
    std::mutex failureMutex;
    const auto run = [&] {
        try {
            auto worker = makeWorker();
            for (std::size_t i = next++; i < count; i = next++)
                worker(i);
        } catch (...) {
            const std::lock_guard lock(failureMutex);
            if (!failure)
                failure = std::current_exception();
            next = count;
        }
    };
    const std::size_t helpers = std::min(count, static_cast<std::size_t>(std::max(threads, 1))) - (count > 0 ? 1 : 0);
    {
        std::vector<std::jthread> started;
        started.reserve(helpers);
        // Fewer threads than asked for only take longer.
        try {
            for (std::size_t i = 0; i < helpers; ++i)
                started.emplace_back(run);
        } catch (const std::system_error&) {
        }
        run();
    }
    if (failure)
        std::rethrow_exception(failure);
}
