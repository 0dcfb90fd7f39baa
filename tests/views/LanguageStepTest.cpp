// The first-launch language step: when it is due, switching the language redraws every
// text at once, and Continue ends it for good.
#include "views/ViewFixture.h"

#include "localization/L.h"
#include "model/LauncherModel.h"
#include "views/FirstLaunchLanguage.h"
#include "views/FirstLaunchLanguageView.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

namespace {

// One row of the table: what the preferences hold and whether the step is then due. An empty
// optional means the key is absent, which is not the same as a stored false.
struct StepCase {
    const char* label;
    std::optional<bool> showLanguageStep;
    std::optional<bool> languageStepShown;
    std::optional<std::string> appLanguage;
    bool due;
};

TEST(FirstLaunchLanguage, IsDueOnAFreshInstallationOrWhenAskedFor)
{
    // The rows fix the precedence. A true showLanguageStep wins over everything else; without it,
    // either a true languageStepShown or a stored appLanguage is enough to keep the step away.
    const StepCase cases[] = {
        {"fresh installation", {}, {}, {}, true},
        {"done before", {}, true, {}, false},
        {"a language chosen in the settings", {}, {}, "de", false},
        {"asked for again after it was done", true, true, "de", true},
        {"an explicit false asks for nothing", false, {}, {}, true},
        {"done flag false", {}, false, {}, true},
    };
    for (const auto& c : cases) {
        // A new store for each case, so no key is carried over from the row before.
        MemoryPreferencesStore preferences;
        if (c.showLanguageStep)
            preferences.setBoolean("showLanguageStep", *c.showLanguageStep);
        if (c.languageStepShown)
            preferences.setBoolean("languageStepShown", *c.languageStepShown);
        if (c.appLanguage)
            preferences.setText("appLanguage", *c.appLanguage);
        EXPECT_EQ(FirstLaunchLanguage::shouldShow(preferences), c.due) << c.label;
    }

    // A value of another type reads as absent.
    MemoryPreferencesStore odd;
    odd.setText("languageStepShown", "yes");
    EXPECT_TRUE(FirstLaunchLanguage::shouldShow(odd));
}

class LanguageStep : public ViewFixture {
protected:
    // The fixture's own constructor has run by now, so whatever it stored under this key is gone
    // and the step is due when the view is made.
    LanguageStep() { preferences.remove("languageStepShown"); }
    // The language is shared by the whole process, and tests elsewhere compare English texts, so
    // it must not stay switched.
    ~LanguageStep() override { L::setLanguage(AppLanguage::en); }

    // Finds a flag's button by its object name, such as "language-de"; the result is null when
    // there is none.
    QAbstractButton* languageButton(const char* raw)
    {
        return view().findChild<QAbstractButton*>(QStringLiteral("language-%1").arg(raw));
    }
};

TEST_F(LanguageStep, ChoosingALanguageSwitchesEveryTextAtOnce)
{
    installApps(4);
    makeModel();
    makeView();
    ASSERT_TRUE(view().isLanguageStepShown());
    auto* step = view().languageStep();
    ASSERT_NE(step, nullptr);
    EXPECT_TRUE(step->isVisible());
    EXPECT_EQ(step->title()->text(), "Choose your language");
    ASSERT_EQ(step->languageButtons().size(), 7U);
    EXPECT_EQ(step->languageButtons()[0]->text(), "English");
    EXPECT_EQ(step->languageButtons()[6]->text(), "日本語");
    // Nothing is stored yet, and the language in use is already marked as chosen.
    EXPECT_TRUE(languageButton("en")->property("selected").toBool());

    render().save(QString::fromStdString(artifactPath("language-step-colour-icons.png")));

    // Everything checked below follows from this one click, with no sync or animation between: the
    // model's language, the card's texts, the search field outside the card and the stored
    // preference.
    QTest::mouseClick(languageButton("de"), Qt::LeftButton);
    EXPECT_EQ(model().language(), AppLanguage::de);
    EXPECT_EQ(step->title()->text(), "Wählen Sie Ihre Sprache");
    EXPECT_EQ(step->continueButton()->text(), "Weiter");
    EXPECT_EQ(view().searchField()->placeholderText(), "Suchen");
    EXPECT_TRUE(languageButton("de")->property("selected").toBool());
    EXPECT_FALSE(languageButton("en")->property("selected").toBool());
    EXPECT_EQ(preferences.text("appLanguage"), "de");
    EXPECT_TRUE(step->isVisible()) << "only Continue ends the step";
}

TEST_F(LanguageStep, ContinueEndsTheStepWithoutStoringALanguage)
{
    // Set so that its removal can be seen. A request left in place would outrank the done flag and
    // make the step due again.
    preferences.setBoolean("showLanguageStep", true);
    installApps(2);
    makeModel();
    makeView();
    auto* step = view().languageStep();
    ASSERT_NE(step, nullptr);
    QTest::mouseClick(step->continueButton(), Qt::LeftButton);
    EXPECT_EQ(preferences.boolean("languageStepShown"), true);
    EXPECT_FALSE(preferences.contains("showLanguageStep"));
    EXPECT_FALSE(preferences.contains("appLanguage"));
    // The step counts as over at once, while its widget lives on for the fade; 0.09 s is half-way
    // through it.
    EXPECT_FALSE(view().isLanguageStepShown());
    advanceAnimations(0.09);
    EXPECT_NE(view().languageStep(), nullptr) << "fades out over 0.18 s";
    finishAnimations();
    QCoreApplication::processEvents();
    // The view is asked again, since the earlier pointer may not be used once the widget is gone.
    EXPECT_EQ(view().languageStep(), nullptr);
}

TEST_F(LanguageStep, ArrowsChooseAmongTheFlagsAndReturnContinues)
{
    installApps(2);
    makeModel();
    makeView();
    auto* step = view().languageStep();
    ASSERT_NE(step, nullptr);
    const auto offered = LauncherRootView::offeredLanguages();
    struct Case {
        int key;
        std::size_t language; // index among the offered languages, four to a row
    };
    // Each key starts from where the one before it left off, so the order matters. Seven languages
    // make a row of 0 to 3 and one of 4 to 6: Down goes from 1 to 5, a second Down would need 9
    // and stays, and Up goes from 6 to 2.
    const std::vector<Case> cases {
        {Qt::Key_Left, 0}, // nothing before the first
        {Qt::Key_Right, 1}, {Qt::Key_Down, 5}, {Qt::Key_Down, 5}, // no third row
        {Qt::Key_Right, 6}, {Qt::Key_Right, 6}, {Qt::Key_Up, 2},
    };
    for (const Case& c : cases) {
        // An arrow that cannot move is still taken by the card, so it does not go on to anything
        // else.
        EXPECT_TRUE(step->handleKey(c.key));
        EXPECT_EQ(model().language(), offered[c.language]) << "after key " << c.key;
    }
    EXPECT_TRUE(step->languageButtons()[2]->property("selected").toBool()) << "the chosen flag shows it";
    EXPECT_FALSE(step->handleKey(Qt::Key_A)) << "typing is not the card's";
    EXPECT_TRUE(view().isLanguageStepShown());
    // Space does what a click on Continue does, including storing the done flag.
    EXPECT_TRUE(step->handleKey(Qt::Key_Space));
    EXPECT_FALSE(view().isLanguageStepShown());
    EXPECT_EQ(preferences.boolean("languageStepShown"), true);
}

TEST_F(LanguageStep, HidesWithTheLauncherAndComesBackWithIt)
{
    installApps(2);
    makeModel();
    makeView();
    // Hiding the launcher only hides the card: it is still there to be asked, is not marked as
    // done, and so returns with the launcher.
    model().setPresented(false);
    finishAnimations();
    EXPECT_FALSE(view().languageStep()->isVisible());
    model().setPresented(true);
    finishAnimations();
    EXPECT_TRUE(view().languageStep()->isVisible());
}

} // namespace
