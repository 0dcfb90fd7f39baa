#pragma once

#include <QAbstractButton>

#include <string>

// A round, translucent 44 × 44 button showing one symbol: the settings menu and the
// new-folder button. Its fill brightens at once while the pointer is over it; only
// the circle answers clicks.
class GlassCircleButton final : public QAbstractButton {
    Q_OBJECT
public:
    explicit GlassCircleButton(std::string systemName, QWidget* parent = nullptr);

    const std::string& systemName() const { return m_systemName; }
    bool isHovering() const { return m_hovering; }

    static constexpr int diameter = 44;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& position) const override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    std::string m_systemName;
    bool m_hovering = false;
};
