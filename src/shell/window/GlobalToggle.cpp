/*
 * Finds a working global key for the launcher and reports it as the shortcut the menus show.
 * start() tries the X11 grab first and goes no further when it holds; otherwise it may read
 * GNOME's settings and, on Wayland, asks the portal, which answers later through signals. Each way
 * leaves its result in a member, facts() gathers these and decide() ranks them, so the shortcut is
 * worked out afresh whenever it is asked for.
 */
#include "shell/window/GlobalToggle.h"

#include "localization/L.h"
#include "platform/linux/PortalGlobalShortcuts.h"
#include "shell/menus/GnomeShortcutCommand.h"
#include "shell/window/HotKey.h"

#include <QGuiApplication>

namespace {

// The portal's id of the toggle: the desktop stores the binding under it.
constexpr const char* toggleId = "toggle-launcher";
// The freedesktop shortcut syntax of Ctrl+Alt+Space.
constexpr const char* preferredTrigger = "CTRL+ALT+space";

} // namespace

GlobalToggle::GlobalToggle(Options options, QObject* parent)
    : QObject(parent)
    , m_options(std::move(options))
{
}

// Defined here, where HotKey and GnomeShortcutCommand are complete types, as the unique_ptr
// members need.
GlobalToggle::~GlobalToggle() = default;

void GlobalToggle::start()
{
    if (auto hotKey = HotKey::create()) {
        m_x11 = std::move(hotKey).value();
        connect(m_x11.get(), &HotKey::activated, this, &GlobalToggle::activated);
        return;
    }
    m_gnomeDesktop = GnomeShortcutCommand::runsOn(qEnvironmentVariable("XDG_CURRENT_DESKTOP").toStdString());
    // Elsewhere a custom shortcut found in GNOME's settings is no key that works either.
    if (m_gnomeDesktop)
        lookAtGnomeSettings();
    // X11 without the key (another program holds it) shows no key; the portal is for
    // Wayland, where no program may grab one.
    if (QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) {
        m_portal = new PortalGlobalShortcuts(
            m_options.bus,
            {QString::fromLatin1(toggleId), QString::fromStdString(L::showOrHideLauncher()),
             QString::fromLatin1(preferredTrigger)},
            this);
        // Both signals are connected before start(), so nothing it emits straight away is lost.
        connect(m_portal, &PortalGlobalShortcuts::activated, this, &GlobalToggle::activated);
        connect(m_portal, &PortalGlobalShortcuts::stateChanged, this, &GlobalToggle::changed);
        m_portal->start();
    }
    Q_EMIT changed();
}

void GlobalToggle::lookAtGnomeSettings()
{
    // With no program to run, m_gnome stays null, so facts() offers no command and addToDesktop()
    // does nothing.
    if (m_options.program.empty())
        return;
    auto settings = GnomeCustomShortcut::open();
    if (!settings)
        return;
    // Kept even when no shortcut exists yet: its presence is what lets the menus offer to add one.
    m_gnome = std::make_unique<GnomeShortcutCommand>(std::move(*settings), m_options.program);
    if (const auto binding = m_gnome->existing()) {
        const QKeySequence keys = keysOfAccelerator(binding->binding);
        if (!keys.isEmpty())
            m_desktopBinding = keys;
    }
}

void GlobalToggle::addToDesktop(DialogPresenter& dialogs)
{
    if (!m_gnome)
        return;
    const auto added = m_gnome->run(dialogs);
    if (!added)
        return;
    // Stored even when the keys cannot be read; decide() treats an empty sequence as no binding.
    m_desktopBinding = keysOfAccelerator(added->binding);
    Q_EMIT changed();
}

GlobalToggle::Facts GlobalToggle::facts() const
{
    Facts facts;
    if (m_x11)
        facts.x11Key = QKeySequence(HotKey::launcherCombination);
    // The portal object exists before the desktop has answered, so only the bound state counts as
    // a key.
    if (m_portal && m_portal->state() == PortalGlobalShortcuts::State::bound)
        facts.portalTrigger = m_portal->triggerDescription();
    facts.desktopBinding = m_desktopBinding;
    // Only on GNOME: elsewhere its settings may be installed, but nothing runs their shortcuts.
    facts.gnomeCommandOffered = m_gnome != nullptr && m_gnomeDesktop;
    return facts;
}

// The first way that has a key wins: X11, then the portal, then the desktop's binding. The offer
// to add a shortcut is passed on here only when all three are lacking.
ToggleShortcut GlobalToggle::decide(const Facts& facts)
{
    if (facts.x11Key)
        return ToggleShortcut::x11(*facts.x11Key);
    if (facts.portalTrigger)
        return ToggleShortcut::portal(*facts.portalTrigger);
    if (facts.desktopBinding && !facts.desktopBinding->isEmpty())
        return ToggleShortcut::desktop(*facts.desktopBinding);
    ToggleShortcut none;
    none.canAddToDesktop = facts.gnomeCommandOffered;
    return none;
}

QKeySequence GlobalToggle::keysOfAccelerator(const std::string& accelerator)
{
    const std::string normalised = GnomeCustomShortcut::normalisedAccelerator(accelerator);
    if (normalised.empty())
        return {};
    QString portable;
    std::string_view rest = normalised;
    while (!rest.empty() && rest.front() == '<') {
        const auto close = rest.find('>');
        // For "<Alt>space", close is 4: the modifier is the 3 characters "Alt", and 5 are then
        // removed, leaving "space".
        const std::string_view modifier = rest.substr(1, close - 1);
        // An unlisted modifier rejects the whole accelerator, since keys shown without it would
        // not be the ones bound.
        if (modifier == "Control")
            portable += QStringLiteral("Ctrl+");
        else if (modifier == "Alt")
            portable += QStringLiteral("Alt+");
        else if (modifier == "Shift")
            portable += QStringLiteral("Shift+");
        else if (modifier == "Super")
            portable += QStringLiteral("Meta+");
        else
            return {};
        rest.remove_prefix(close + 1);
    }
    // X11 key names as GTK writes them, in Qt's spelling: "space" is "Space".
    QString key = QString::fromUtf8(rest.data(), static_cast<qsizetype>(rest.size()));
    key[0] = key[0].toUpper();
    const QKeySequence keys = QKeySequence::fromString(portable + key, QKeySequence::PortableText);
    // "<Control><Alt>space" arrives here as "Ctrl+Alt+Space", one chord; several chords or an
    // unknown key name give the empty sequence.
    if (keys.count() != 1 || keys[0].key() == Qt::Key_unknown)
        return {};
    return keys;
}
