// A bounded blocking queue of owned elements between one producing thread and
// one consuming thread: a full queue blocks the producer, the consumer only
// takes what is there. Closing the queue wakes every waiting producer, whose
// push then throws, so a producer can always be stopped from outside.
#pragma once

#include "tracing/sync_bounded_queue.h"

#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <utility>
#include <vector>

namespace util {

using tracing::queue_op_status;
using tracing::sync_queue_is_closed;

template <typename T>
class sync_bounded_queue {
public:
    // A ring of slots entries keeps one slot free: it holds slots - 1
    // elements at most.
    explicit sync_bounded_queue(std::size_t slots) : m_ring(slots < 2 ? 2 : slots) {}

    sync_bounded_queue(const sync_bounded_queue&) = delete;
    sync_bounded_queue& operator=(const sync_bounded_queue&) = delete;

    // Moves the element in, waiting while the queue is full. Throws
    // sync_queue_is_closed when the queue is closed or becomes closed while
    // waiting; the element is then left with the caller.
    void push(T&& value)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        if (m_closed) {
            throw sync_queue_is_closed();
        }
        while (full()) {
            ++m_waiting_pushers;
            m_not_full.wait(lock);
            --m_waiting_pushers;
            if (m_closed) {
                throw sync_queue_is_closed();
            }
        }
        m_ring[m_in] = std::move(value);
        m_in = (m_in + 1) % m_ring.size();
        lock.unlock();
        m_not_empty.notify_one();
    }

    // Takes the oldest element without waiting: empty when there is none (also
    // after closing), success otherwise. A closed queue is still drained.
    queue_op_status try_pull(T& value)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        if (m_in == m_out) {
            return m_closed ? queue_op_status::closed : queue_op_status::empty;
        }
        value = std::move(m_ring[m_out]);
        m_ring[m_out] = T();
        m_out = (m_out + 1) % m_ring.size();
        if (m_waiting_pushers > 0) {
            lock.unlock();
            m_not_full.notify_one();
        }
        return queue_op_status::success;
    }

    bool try_pull_element(T& value) { return try_pull(value) == queue_op_status::success; }

    void close()
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_closed = true;
        }
        m_not_empty.notify_all();
        m_not_full.notify_all();
    }

    bool closed() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_closed;
    }

    std::size_t size() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return (m_in + m_ring.size() - m_out) % m_ring.size();
    }

    bool empty() const { return size() == 0; }

private:
    bool full() const { return (m_in + 1) % m_ring.size() == m_out; }

    mutable std::mutex m_mutex;
    std::condition_variable m_not_empty;
    std::condition_variable m_not_full;
    std::size_t m_waiting_pushers = 0;
    std::vector<T> m_ring;
    std::size_t m_in = 0;
    std::size_t m_out = 0;
    bool m_closed = false;
};

} // namespace util
