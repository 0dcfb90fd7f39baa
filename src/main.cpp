// Tilewarden: one start of the program, from the command line to the event loop.

#include "catalog/BackgroundWriter.h"
#include "catalog/IconPictureStore.h"
#include "catalog/JsonPreferencesStore.h"
#include "catalog/ScanCache.h"
#include "catalog/ScanCacheFile.h"
#include "localization/AppLanguage.h"
#include "localization/L.h"
#include "platform/linux/DesktopAppearanceWatcher.h"
#include "platform/linux/SessionPlatform.h"
#include "platform/linux/TerminationSignals.h"
#include "platform/qt/DesktopIcons.h"
#include "platform/qt/MainThreadPost.h"
#include "shell/instance/CommandLine.h"
#include "shell/instance/CommandRunner.h"
#include "shell/instance/InstanceServer.h"
#include "shell/instance/InstanceSocket.h"
#include "shell/menus/MenuBarStyle.h"
#include "shell/startup/DesktopAppearanceFollowing.h"
#include "shell/startup/EarlyScan.h"
#include "shell/startup/LauncherApp.h"
#include "shell/startup/ProgramVersion.h"
#include "shell/startup/ShellServices.h"
#include "views/KeptIconPictures.h"

#include <QApplication>
#include <QFontDatabase>
#include <QScopeGuard>
#include <QTimer>

#include <iostream>
#include <thread>
#include <unistd.h>

namespace {

std::vector<std::string> argumentsAfterProgramName(int argc, char* argv[])
{
    return {argv + std::min(argc, 1), argv + argc};
}

int usageError(const char* program, const Error& error)
{
    std::cerr << program << ": " << error.description << "\n\n" << usageText(program);
    return 2;
}

// Claims the instance socket, so that later starts reach this launcher. Nothing when
// another launcher got there first, or when there is no private place for a socket
// (then every start is a launcher of its own). The launcher that got there first is shown,
// except to a start in the background, which leaves it as it is.
std::unique_ptr<InstanceServer> claimInstanceSocket(const Command& command, bool& anotherLauncherRuns)
{
    anotherLauncherRuns = false;
    const auto path = instance_socket::path();
    if (!path)
        return nullptr;
    auto server = InstanceServer::listen(*path, nullptr, ::getuid());
    if (!server) {
        const Command forwarded = command.kind == Command::Kind::background ? command : Command {};
        anotherLauncherRuns = command_runner::forwardToRunningLauncher(forwarded).has_value();
        return nullptr;
    }
    return std::move(server).value();
}

int runLauncher(int& argc, char* argv[], const Command& command)
{
    // The layout, the memory of vanished applications and the preferences are written on
    // a thread of their own, so that no frame waits for the disk; how each write went
    // comes back through the event loop. It outlives everything that hands it work.
    MainThreadPost toEventLoop;
    BackgroundWriter stateWriter({.post = toEventLoop.function(), .write = {}, .remove = {}});

    // The model's start-up scan runs while the display is being connected. Its cache
    // lets the rescans before every show judge again only the entries that changed, and
    // kept from the last run, lets the start-up scan do the same.
    ScanCache scanCache;
    ScanCacheFile scanCacheFile = ScanCacheFile::standard();
    EarlyScan firstScan(scanCache, &scanCacheFile);

    // The icons of the last start's first frames, so that this one's need not decode
    // their files again. Read while the display is being connected: nothing needs them
    // before the first frame.
    IconPictureStore iconPictures = IconPictureStore::standard();
    std::jthread iconPicturesRead([&iconPictures] { iconPictures.load(); });

    // 1. The stored interface language, applied to the string table and to Qt's dialogs.
    JsonPreferencesStore preferences;
    preferences.writeThrough(stateWriter);
    L::initialiseLanguage(preferences);
    AppLanguage::applyToFrameworks(L::language(), preferences);

    // 2. The application object, a native client of the session's display server. The
    //    choice is not left in the environment that opened applications inherit.
    const auto sessionPlatform = qtPlatformForSession(processEnvironment);
    if (sessionPlatform)
        qputenv("QT_QPA_PLATFORM", QByteArray::fromStdString(*sessionPlatform));
    QApplication application(argc, argv);
    if (sessionPlatform)
        qunsetenv("QT_QPA_PLATFORM");
    toEventLoop.attach(&application);
    const auto detachFromEventLoop = qScopeGuard([&toEventLoop] { toEventLoop.attach(nullptr); });
    QApplication::setApplicationName(QStringLiteral("Tilewarden"));
    QApplication::setApplicationVersion(QString::fromLatin1(programVersion));
    QApplication::setDesktopFileName(QStringLiteral("tilewarden"));
    quitOnTerminationSignals();
    QApplication::setStyle(new MenuBarStyle);
    // Qt fills its font database on the first text measured, the search field's as the
    // window's content is built: a few milliseconds that a thread spends meanwhile.
    std::jthread fontsAhead([] { QFontDatabase::families(); });
    // Application icons come from the desktop's icon theme, and tile names are in its
    // interface font's family, both followed while the launcher runs.
    desktop_icons::installShared();
    iconPicturesRead.join();
    KeptIconPictures::shared().use(&iconPictures, desktop_icons::fileDrawnAt);
    followDesktopAppearance(*new DesktopAppearanceWatcher(&application));

    // Single instance: from here on a second start waits for this one instead of starting.
    bool anotherLauncherRuns = false;
    std::unique_ptr<InstanceServer> instanceServer;
    if (command.screenshot.empty()) {
        instanceServer = claimInstanceSocket(command, anotherLauncherRuns);
        if (anotherLauncherRuns)
            return 0;
    }

    // 3. The launcher application, whose model loads the layout and scans the
    //    applications now, before the event loop runs.
    ShellServices services(preferences, ShellServices::Rescans::inBackground, &firstScan, &stateWriter);
    LauncherApp app(services, {.screenshot = command.screenshot,
                               .iconPictures = &iconPictures,
                               .background = command.kind == Command::Kind::background});
    if (instanceServer) {
        instanceServer->setHandler(
            [&app](const instance_protocol::Request& request) { return app.handleRequest(request); });
    }

    // 4. Taskbar presence is the visibility controller's, with the settings menu.

    // 5. The event loop; launching has finished once it runs. `--show` and `--toggle`
    //    that found no launcher running end here too: the start shows the launcher.
    QTimer::singleShot(0, &app, &LauncherApp::start);
    const int status = application.exec();
    // Quitting waited for the writer and logged what it could not write. A disk that still
    // holds a write must not keep the session from ending: every write is atomic, so the
    // file keeps what it held.
    if (!stateWriter.waitUntilIdle(std::chrono::seconds(1))) {
        std::cout.flush();
        std::cerr.flush();
        _exit(status);
    }
    return status;
}

} // namespace

int main(int argc, char* argv[])
{
    const auto command = parseCommandLine(argumentsAfterProgramName(argc, argv));
    if (!command)
        return usageError(argv[0], command.error());
    if (command->kind == Command::Kind::help) {
        std::cout << usageText(argv[0]);
        return 0;
    }
    if (command->kind == Command::Kind::version) {
        std::cout << "Tilewarden " << programVersion << '\n';
        return 0;
    }
    // Read from the backups folder; nothing of a running launcher is needed.
    if (command->kind == Command::Kind::listBackups)
        return command_runner::listBackups();
    // A second start hands its command to the launcher that runs already.
    if (command->screenshot.empty()) {
        if (const auto status = command_runner::forwardToRunningLauncher(*command))
            return *status;
    }
    if (!command_runner::startsLauncher(*command))
        return command_runner::runWithoutWindow(*command, argc, argv);
    return runLauncher(argc, argv, *command);
}
