#pragma once
// Watches another client's window from a connection of the test's own: counts the window's
// picture updates (DAMAGE) as they happen, and asks the server what it holds for the client that
// made the window (X-Resource).
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>

namespace test_support {
class XConnection;
}

namespace soak {

struct ClientResources {
    int64_t resources = 0;     // every resource type together
    int64_t pixmap_bytes = 0;  // memory of the client's pixmaps
};

class WindowObserver {
public:
    // Throws std::runtime_error if the display or one of the extensions is missing.
    WindowObserver(const std::string& display, uint32_t window);
    ~WindowObserver();
    WindowObserver(const WindowObserver&) = delete;
    WindowObserver& operator=(const WindowObserver&) = delete;

    // Drawings into the window reported so far: its new pictures; moves do not count.
    uint64_t updates() const { return m_updates.load(); }
    // Throws std::runtime_error if the client is gone.
    ClientResources client_resources();

private:
    void count_updates();

    uint32_t m_window;
    std::unique_ptr<test_support::XConnection> m_damage;   // used by the counting thread only
    std::unique_ptr<test_support::XConnection> m_queries;  // used by the caller's thread only
    uint32_t m_damage_id = 0;
    uint8_t m_damage_event = 0;
    std::atomic<uint64_t> m_updates{0};
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

}  // namespace soak
