#pragma once

#include "model/LauncherModelObserver.h"
#include "platform/AnimationCurve.h"

#include <QPointer>

#include <bitset>
#include <functional>
#include <optional>

class LauncherModel;
class QObject;

// The set of observable properties a change touched.
class ModelChanges {
public:
    void add(ModelProperty property) { m_bits.set(static_cast<std::size_t>(property)); }
    bool has(ModelProperty property) const { return m_bits.test(static_cast<std::size_t>(property)); }
    bool any() const { return m_bits.any(); }
    bool only(ModelProperty property) const { return m_bits.count() == 1 && has(property); }
    template <class... Properties>
    bool hasAny(Properties... properties) const
    {
        return (has(properties) || ...);
    }
    void merge(const ModelChanges& other) { m_bits |= other.m_bits; }

    static constexpr std::size_t count = static_cast<std::size_t>(ModelProperty::trackerLocation) + 1;

private:
    std::bitset<count> m_bits;
};

// The front end's one observer of the model. The model speaks before each assignment,
// with the animation of its transaction readable at that moment, so the relay notes
// which property changes and with which curve, and passes the batch on once the
// assignments are done: when a notification with a different curve arrives (the
// earlier assignments are complete by then), when flush() is called after the views'
// own calls into the model, or at the latest from the event loop, before the next
// frame. Each batch reaches `apply` with its curve; the views read the new values then.
class ModelChangeRelay final : public LauncherModelObserver {
public:
    using Apply = std::function<void(const std::optional<AnimationCurve>& curve, const ModelChanges& changes)>;

    // Posts its deferred flushes to `context`'s thread; stops observing when destroyed.
    ModelChangeRelay(LauncherModel& model, QObject* context, Apply apply);
    ~ModelChangeRelay() override;
    ModelChangeRelay(const ModelChangeRelay&) = delete;
    ModelChangeRelay& operator=(const ModelChangeRelay&) = delete;

    void modelWillChange(ModelProperty property) override;
    void flush();
    bool hasPending() const { return m_pending.any(); }

private:
    LauncherModel& m_model;
    QPointer<QObject> m_context;
    Apply m_apply;
    ModelChanges m_pending;
    std::optional<AnimationCurve> m_curve;
    bool m_flushPosted = false;
    bool m_applying = false;
};
