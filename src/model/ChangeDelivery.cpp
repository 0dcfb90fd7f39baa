#include "model/ChangeDelivery.h"

#include <algorithm>

ChangeDelivery::Operation::Operation(ChangeDelivery& delivery, std::string_view cause) : m_delivery(delivery)
{
    if (m_delivery.m_depth++ == 0)
        m_delivery.m_cause = cause;
}

ChangeDelivery::Operation::~Operation()
{
    if (--m_delivery.m_depth == 0)
        m_delivery.finish();
}

void ChangeDelivery::addObserver(LauncherModelObserver* observer)
{
    if (observer != nullptr && std::find(m_observers.begin(), m_observers.end(), observer) == m_observers.end())
        m_observers.push_back(observer);
}

void ChangeDelivery::removeObserver(LauncherModelObserver* observer)
{
    std::erase(m_observers, observer);
}

void ChangeDelivery::willChange(ModelProperty property)
{
    // A change under another curve: the earlier ones are complete, and observers read
    // them in the state they were made in.
    if (m_pending.any() && m_curve != m_pendingCurve)
        sendChanges();
    m_pending.add(property);
    m_pendingCurve = m_curve;
}

void ChangeDelivery::withAnimation(const AnimationCurve& curve, const std::function<void()>& changes)
{
    const Operation operation(*this, "withAnimation");
    const auto outer = m_curve;
    m_curve = curve;
    changes();
    m_curve = outer;
}

void ChangeDelivery::request(ModelIntent intent)
{
    const Operation operation(*this, "request");
    m_intents.push_back(std::move(intent));
}

void ChangeDelivery::sendChanges()
{
    if (!m_pending.any())
        return;
    const ModelUpdate update {m_pending, m_pendingCurve, m_cause};
    m_pending = {};
    m_pendingCurve.reset();
    // An observer may go while another is told.
    const auto observers = m_observers;
    for (auto* observer : observers) {
        if (std::find(m_observers.begin(), m_observers.end(), observer) != m_observers.end())
            observer->modelDidChange(update);
    }
}

void ChangeDelivery::finish()
{
    // An observer acting on an intent starts operations of its own; what they change
    // and ask for goes out from the loop below, in order, not from inside the observer.
    if (m_finishing)
        return;
    m_finishing = true;
    while (m_pending.any() || !m_intents.empty()) {
        if (m_pending.any()) {
            sendChanges();
            continue;
        }
        const ModelIntent intent = std::move(m_intents.front());
        m_intents.pop_front();
        const auto observers = m_observers;
        for (auto* observer : observers) {
            if (std::find(m_observers.begin(), m_observers.end(), observer) != m_observers.end())
                observer->modelRequests(intent);
        }
    }
    m_finishing = false;
}
