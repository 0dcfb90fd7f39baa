#pragma once

#include "localization/AppLanguage.h"

#include <QImage>
#include <QWidget>

#include <functional>
#include <vector>

class LauncherModel;
class QAbstractButton;
class QLabel;

// The first-launch language step: over a dimmed launcher, a dark frosted card asks
// "Choose your language" with a grid of four columns of flag buttons and a Continue
// button. Choosing a language assigns it to the model at once, so the card and the
// launcher behind it change language while the user watches; only Continue ends the
// step (through `onDone`, supplied by the root view). Clicks never pass through to
// the launcher behind.
class FirstLaunchLanguageView final : public QWidget {
    Q_OBJECT
public:
    // `backdrop` gives the picture behind the launcher, for the card's material.
    FirstLaunchLanguageView(LauncherModel& model, std::function<void()> onDone, std::vector<AppLanguage> languages,
                            std::function<QImage()> backdrop, QWidget* parent = nullptr);

    // Texts and the selection again, after the language changed.
    void retranslate();
    // The card by keyboard: the arrows choose among the flags as a click on one does,
    // Return, keypad Enter and Space continue. False for any other key.
    bool handleKey(int key);

    QLabel* title() const { return m_title; }
    QAbstractButton* continueButton() const { return m_continue; }
    const std::vector<QAbstractButton*>& languageButtons() const { return m_buttons; }

    static constexpr int columns = 4;
    static constexpr int buttonWidth = 110;
    static constexpr int buttonHeight = 70;
    static constexpr int gridSpacing = 10;
    static constexpr int stackSpacing = 18;
    static constexpr int cardPadding = 30;
    static constexpr double cardRadius = 22;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void layOut();

    LauncherModel& m_model;
    std::function<void()> m_onDone;
    std::vector<AppLanguage> m_languages;
    std::function<QImage()> m_backdrop;
    QLabel* m_title;
    std::vector<QAbstractButton*> m_buttons;
    QAbstractButton* m_continue;
    QRect m_card;
};
