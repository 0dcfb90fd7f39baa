#pragma once

#include "platform/linux/XSettings.h"

#include <QAbstractNativeEventFilter>
#include <QObject>

#include <cstdint>
#include <optional>

struct xcb_connection_t;

// The XSETTINGS manager of Qt's X display, followed while the program runs: its
// settings are read again when it rewrites them, and when it quits or another manager
// takes over the selection. Nothing where Qt does not run on X11 or no manager runs.
class XSettingsWatch final : public QObject, private QAbstractNativeEventFilter {
    Q_OBJECT
public:
    explicit XSettingsWatch(QObject* parent = nullptr);
    ~XSettingsWatch() override;

    // The manager's settings; nothing without a manager, or when its property is damaged.
    const std::optional<XSettings>& settings() const { return m_settings; }

Q_SIGNALS:
    void changed();

private:
    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;
    void findManager();
    void readSettings();

    xcb_connection_t* m_connection = nullptr;
    std::uint32_t m_root = 0;
    std::uint32_t m_selection = 0; // _XSETTINGS_S<screen>
    std::uint32_t m_property = 0;  // _XSETTINGS_SETTINGS
    std::uint32_t m_managerMessage = 0;
    std::uint32_t m_manager = 0;   // the window owning the selection, or none
    std::optional<XSettings> m_settings;
};
