#pragma once

#include <functional>
#include <memory>
#include <mutex>

class QObject;

// Hands work from any thread to the main thread's event loop, for as long as a receiver
// on that thread is attached. Work handed over while none is (before the application
// object exists, or once it is going) is dropped: the sender must not depend on it.
class MainThreadPost {
public:
    using Post = std::function<void(std::function<void()>)>;

    MainThreadPost();

    // For the other threads; it stays valid after this object is gone, and then drops.
    Post function() const;
    // `receiver` lives on the main thread; nullptr detaches, waiting for a post under way.
    void attach(QObject* receiver);

private:
    struct Target {
        std::mutex mutex;
        QObject* receiver = nullptr;
    };
    std::shared_ptr<Target> m_target;
};
