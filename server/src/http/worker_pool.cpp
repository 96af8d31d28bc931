/*
 * Runs queued tasks first come, first served on a fixed set of threads that share one deque under
 * a mutex. stop raises a flag, wakes every thread and joins them. Each thread exits only once the
 * queue is empty, so tasks queued before stop still run.
 */
#include "http/worker_pool.h"

namespace obr::http {

void WorkerPool::start()
{
    for (std::size_t i = 0; i < m_threads; ++i)
        m_workers.emplace_back([this] { loop(); });
}

void WorkerPool::post(std::function<void()> task)
{
    {
        std::lock_guard lock(m_mutex);
        m_tasks.push_back(std::move(task));
    }
    // Notifying after the lock is released lets the woken thread take the lock at once.
    m_ready.notify_one();
}

void WorkerPool::stop()
{
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_ready.notify_all();
    for (auto& t : m_workers)
        t.join();
    m_workers.clear();
}

void WorkerPool::loop()
{
    for (;;) {
        std::function<void()> task;
        {
            std::unique_lock lock(m_mutex);
            m_ready.wait(lock, [&] { return m_stopping || !m_tasks.empty(); });
            // This is reached with an empty queue only after stop was called, because the wait
            // ends only on stop or a task.
            if (m_tasks.empty())
                return;
            task = std::move(m_tasks.front());
            m_tasks.pop_front();
        }
        // The task runs without the lock, so other threads keep taking tasks meanwhile.
        task();
    }
}

} // namespace obr::http
