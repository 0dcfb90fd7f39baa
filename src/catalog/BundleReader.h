#pragma once

#include "catalog/EntryReader.h"
#include "catalog/ScanMode.h"

#include <vector>

// Application bundles: folders named "<Name>.app" whose "Contents/Info.plist" (XML or
// binary) names them with a CFBundleIdentifier.
class BundleReader final : public EntryReader {
public:
    // ownBundle: the program's own bundle with every link resolved, never listed;
    // empty when the program does not live in a bundle.
    explicit BundleReader(std::string ownBundle = {});

    // Where bundles are installed, in scan order, for a user's home folder.
    static std::vector<std::string> roots(ScanMode mode, const std::string& home);

    // The bundle that holds a file ("/A/Tw.app" for "/A/Tw.app/Contents/MacOS/tw"),
    // or empty. Give it a resolved path.
    static std::string enclosingBundle(std::string_view path);

    // The name shown for a bundle's file name: without its extension, and without any
    // other ".app" in it.
    static std::string displayName(std::string_view fileName);

    std::string_view extension() const override { return ".app"; }
    bool isOwnEntry(const ScanEntry& entry) const override;
    std::optional<std::string> identifier(const ScanEntry& entry) const override;
    std::optional<AppInfo> read(const ScanEntry& entry) const override;

private:
    std::string m_ownBundle;
};
