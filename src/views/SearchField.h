#pragma once

#include <QAbstractButton>
#include <QLineEdit>
#include <QWidget>

// The search capsule at the top: 280 × 44, a magnifying glass, a real text field (so
// input methods work) and, while there is text, a clear button. A click anywhere on
// the capsule puts the keyboard focus into the field.
class SearchField final : public QWidget {
    Q_OBJECT
public:
    explicit SearchField(QWidget* parent = nullptr);

    QLineEdit* lineEdit() const { return m_edit; }
    QAbstractButton* clearButton() const { return m_clear; }
    // Shows `text` unless the field already holds it, keeping the cursor where it is.
    void setText(const QString& text);
    void setPlaceholder(const QString& text);
    void focusField();

    static constexpr int width = 280;
    static constexpr int height = 44;

Q_SIGNALS:
    // Every edit the user makes, committed text only (not an input method's preedit).
    void edited(const QString& text);
    void clearPressed();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void layOut();

    QLineEdit* m_edit;
    QAbstractButton* m_clear;
};
