#pragma once

#include <QString>
#include <QWidget>

// The notice that changes cannot be saved: a translucent dark capsule with light text,
// in the chrome's style, sized to its text. It takes no input, so the launcher stays
// usable under it; the root view places it and shows it while the model has a problem.
class SaveProblemNotice final : public QWidget {
    Q_OBJECT
public:
    explicit SaveProblemNotice(QWidget* parent = nullptr);

    // Resizes the capsule to `text`, up to `maxWidth` (longer texts are elided).
    void setText(const QString& text, int maxWidth);
    const QString& text() const { return m_text; }

    static constexpr int height = 28;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_text;
    QString m_shown; // m_text, elided to the width
};
