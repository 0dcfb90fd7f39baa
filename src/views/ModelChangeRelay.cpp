#include "views/ModelChangeRelay.h"

#include "model/LauncherModel.h"

#include <QMetaObject>
#include <QObject>

ModelChangeRelay::ModelChangeRelay(LauncherModel& model, QObject* context, Apply apply)
    : m_model(model), m_context(context), m_apply(std::move(apply))
{
    m_model.addObserver(this);
}

ModelChangeRelay::~ModelChangeRelay()
{
    m_model.removeObserver(this);
}

void ModelChangeRelay::modelWillChange(ModelProperty property)
{
    const auto& curve = m_model.transaction();
    // A change under another curve starts a new batch; the previous one is complete.
    if (m_pending.any() && curve != m_curve)
        flush();
    m_pending.add(property);
    m_curve = curve;
    if (!m_flushPosted && m_context) {
        m_flushPosted = true;
        QMetaObject::invokeMethod(
            m_context,
            [this, guard = QPointer<QObject>(m_context)] {
                if (!guard)
                    return;
                m_flushPosted = false;
                flush();
            },
            Qt::QueuedConnection);
    }
}

void ModelChangeRelay::flush()
{
    // A view that reads the model while applying must not re-enter.
    if (m_applying || !m_pending.any())
        return;
    const ModelChanges changes = m_pending;
    const auto curve = m_curve;
    m_pending = {};
    m_curve.reset();
    m_applying = true;
    m_apply(curve, changes);
    m_applying = false;
}
