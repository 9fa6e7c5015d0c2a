// A bounded blocking queue that hands trace events from the threads that make
// them to one writer thread. A full queue blocks the producer instead of
// growing; closing it wakes everybody and lets the consumer drain what is left.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <stdexcept>
#include <utility>
#include <vector>

namespace tracing {

enum class queue_op_status : int {
    success = 0,
    empty = 1,
    full = 2,
    closed = 3,
};

// Thrown to a producer that waited for space while the queue was closed.
class sync_queue_is_closed : public std::runtime_error {
public:
    sync_queue_is_closed() : std::runtime_error("Sync Bounded Queue is closed") {}
};

template <typename T>
class sync_bounded_queue {
public:
    // The ring keeps one slot free: it holds capacity - 1 values.
    explicit sync_bounded_queue(std::size_t capacity) : m_ring(capacity < 2 ? 2 : capacity) {}

    sync_bounded_queue(const sync_bounded_queue&) = delete;
    sync_bounded_queue& operator=(const sync_bounded_queue&) = delete;

    // closed when the queue was closed before the call; throws
    // sync_queue_is_closed when it is closed while waiting for space.
    queue_op_status push(const T& value)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        if (m_closed) {
            return queue_op_status::closed;
        }
        while (full()) {
            ++m_waiting_producers;
            m_space_to_write.wait(lock);
            --m_waiting_producers;
            if (m_closed) {
                throw sync_queue_is_closed();
            }
        }

        m_ring[m_in] = value;
        m_in = (m_in + 1) % m_ring.size();
        if (m_waiting_consumers > 0) {
            lock.unlock();
            m_space_to_read.notify_one();
        }
        return queue_op_status::success;
    }

    // Blocks while the queue is empty and open; closed once it is closed and
    // drained.
    queue_op_status pull(T& value)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        while (m_in == m_out) {
            if (m_closed) {
                return queue_op_status::closed;
            }
            ++m_waiting_consumers;
            m_space_to_read.wait(lock);
            --m_waiting_consumers;
        }

        value = std::move(m_ring[m_out]);
        m_out = (m_out + 1) % m_ring.size();
        if (m_waiting_producers > 0) {
            lock.unlock();
            m_space_to_write.notify_one();
        }
        return queue_op_status::success;
    }

    void close()
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_closed = true;
        }
        m_space_to_read.notify_all();
        m_space_to_write.notify_all();
    }

    bool closed() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_closed;
    }

    std::size_t waiting_producers() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_waiting_producers;
    }

private:
    bool full() const { return (m_in + 1) % m_ring.size() == m_out; }

    mutable std::mutex m_mutex;
    std::condition_variable m_space_to_read;
    std::condition_variable m_space_to_write;
    std::vector<T> m_ring;
    std::size_t m_in = 0;
    std::size_t m_out = 0;
    std::size_t m_waiting_producers = 0;
    std::size_t m_waiting_consumers = 0;
    bool m_closed = false;
};

} // namespace tracing
