#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace obr::http {

// Handlers block on the database, so they run here and never on the threads that
// move bytes. First come, first served; a connection has at most one request in
// the queue, so no connection can crowd the others out.
class WorkerPool
{
public:
    explicit WorkerPool(std::size_t threads)
        : m_threads(threads)
    { }
    ~WorkerPool() { stop(); }

    void start();
    void post(std::function<void()> task);
    // Runs what is queued, then joins the threads.
    void stop();

private:
    void loop();

    std::size_t m_threads;
    std::mutex m_mutex;
    std::condition_variable m_ready;
    std::deque<std::function<void()>> m_tasks;
    std::vector<std::thread> m_workers;
    bool m_stopping = false;
};

} // namespace obr::http
