#pragma once

#include "model/LauncherModelObserver.h"
#include "platform/AnimationCurve.h"

#include <deque>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

// Collects the launcher model's changes and intents and hands them to its observers.
// Every public operation of the model opens an Operation; operations nest, and when the
// outermost one ends its changes go out as one update, followed by its intents in the
// order they were made. The curve of an update is that of the withAnimation() the
// changes were made in.
class ChangeDelivery {
public:
    ChangeDelivery() = default;
    ChangeDelivery(const ChangeDelivery&) = delete;
    ChangeDelivery& operator=(const ChangeDelivery&) = delete;

    // Marks a public operation of the model for as long as it lives.
    class [[nodiscard]] Operation {
    public:
        Operation(ChangeDelivery& delivery, std::string_view cause);
        ~Operation();
        Operation(const Operation&) = delete;
        Operation& operator=(const Operation&) = delete;

    private:
        ChangeDelivery& m_delivery;
    };

    void addObserver(LauncherModelObserver* observer);
    void removeObserver(LauncherModelObserver* observer);

    // Notes that `property` is about to be assigned, inside an operation.
    void willChange(ModelProperty property);
    // Runs `changes` with `curve` as their animation.
    void withAnimation(const AnimationCurve& curve, const std::function<void()>& changes);
    // Asks for `intent` once the current operation's changes are out.
    void request(ModelIntent intent);

private:
    void sendChanges();
    void finish();

    std::vector<LauncherModelObserver*> m_observers;
    int m_depth = 0;
    std::string_view m_cause;
    std::optional<AnimationCurve> m_curve;
    ModelChanges m_pending;
    std::optional<AnimationCurve> m_pendingCurve;
    std::deque<ModelIntent> m_intents;
    bool m_finishing = false;
};
