#pragma once

#include <QWidget>

#include <functional>

// A row of page indicators that also turns pages: one 8-point dot per page, the
// current one bright, each inside an 18-point square that answers a click. Draws
// nothing, and takes no clicks, below two pages.
class PageDots final : public QWidget {
    Q_OBJECT
public:
    explicit PageDots(QWidget* parent = nullptr);

    void setPages(long long count, long long current);
    long long count() const { return m_count; }
    long long current() const { return m_current; }
    void setOnSelect(std::function<void(long long)> onSelect) { m_onSelect = std::move(onSelect); }
    // Turns to `page` as a click on its dot does (a screen reader's press).
    void select(long long page) const;

    // The row's size for `count` pages: 18 × count + 6 × (count − 1) by 18.
    static QSize rowSize(long long count);
    // The page whose square holds `position`, or −1.
    long long pageAt(QPointF position) const;

    static constexpr int square = 18;
    static constexpr int spacing = 6;
    static constexpr int dot = 8;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    long long m_count = 0;
    long long m_current = 0;
    long long m_pressed = -1;
    std::function<void(long long)> m_onSelect;
};
