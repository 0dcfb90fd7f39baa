#pragma once

#include "model/ModelProperty.h"
#include "platform/AnimationCurve.h"

#include <bitset>
#include <cstddef>
#include <optional>
#include <string_view>

// The set of observable properties a change touched.
class ModelChanges {
public:
    static constexpr std::size_t count = static_cast<std::size_t>(ModelProperty::trackerLocation) + 1;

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

    static ModelChanges all()
    {
        ModelChanges everything;
        everything.m_bits.set();
        return everything;
    }

    friend bool operator==(const ModelChanges&, const ModelChanges&) = default;

private:
    std::bitset<count> m_bits;
};

// What observers are told once a change is complete: which properties it assigned (an
// equal value counts too), the curve the views animate it with (none: at once), and the
// public operation it came from. The new values are in the model by then.
struct ModelUpdate {
    ModelChanges changes;
    std::optional<AnimationCurve> curve;
    // The outermost public operation, such as "pointerEnded"; for traces and test
    // messages, never to branch on.
    std::string_view cause;
};
