#pragma once

#include "catalog/AtomicFile.h"
#include "catalog/FileWriter.h"
#include "catalog/LayoutBackups.h"
#include "catalog/LaunchItem.h"
#include "catalog/MissingApp.h"
#include "catalog/Timestamp.h"

#include <functional>
#include <memory>
#include <string>

// The files of the support folder: the layout and the memory of vanished applications,
// one pair for normal mode and one for demo mode. Saves are turned into bytes here and
// handed to a writer, which may write them later on a thread of its own; reads see what
// it has still to write. A save that fails says why (with the errno behind it), and
// leaves the file as it was: telling the user is the model's.
//
// A layout file that cannot be used is never lost: it is moved aside as
// "layout-unreadable-<stamp>.json" (with "-2", "-3", … before ".json" when that name is
// taken), or copied there when it cannot be moved. When neither works it stays where it
// is, and saves are refused until a later save manages to set it aside, so a fresh
// layout never overwrites it.
//
// Only content that cannot be decoded, or something other than a regular file, is set
// aside. A read that fails for a passing reason (an I/O error, too many open files, no
// memory) is tried once more; if it fails again the file is left alone, one line is
// logged, and saves are refused until a later load reads it, so the arrangement it
// holds is not replaced by a fresh one the user never chose.
class LayoutStore {
public:
    enum class Mode { normal, demo };

    struct Options {
        std::string supportDirectory;
        Mode mode = Mode::normal;
        // Receives the one line about a layout file set aside or left unread; the system
        // log and standard error by default.
        std::function<void(const std::string&)> log;
        // The time that names a file set aside; the system clock by default.
        std::function<Timestamp()> now;
        // Reads the layout file; atomic_file::readContent by default. Tests make it fail.
        std::function<atomic_file::Content(const std::string&)> readLayoutFile;
        // Where the files are written, and the backups made; it outlives the store. When
        // there is none, each file is written at once with the two functions below.
        FileWriter* writer = nullptr;
        // Writes a whole file in place of the old one; atomic_file::write by default.
        // Tests make it fail as a full or read-only disk would.
        std::function<atomic_file::WriteResult(const std::string& path, std::string_view bytes)> writeFile;
        // Removes a file, a missing one counting as removed; unlink by default.
        std::function<atomic_file::WriteResult(const std::string& path)> removeFile;
    };
    using Completion = FileWriter::Completion;

    explicit LayoutStore(Options options);
    // Tests count saves through a subclass.
    virtual ~LayoutStore() = default;

    // The user's store: $XDG_DATA_HOME/Tilewarden, in demo mode when the marker says so.
    static LayoutStore standard(FileWriter* writer = nullptr);

    LayoutStore(const LayoutStore&) = default;
    LayoutStore& operator=(const LayoutStore&) = default;

    // The support folder; every call creates it (with its parents) when it is missing.
    // A failure is ignored: the file operation that follows fails and is handled there.
    const std::string& supportDirectory() const;
    Mode mode() const { return m_options.mode; }
    std::string layoutPath() const;
    std::string missingAppsPath() const;
    // The backups of this mode's layout: "backups" in the support folder, "backups-demo"
    // in demo mode.
    LayoutBackups backups() const;

    FileWriter& writer() const { return *m_writer; }

    // Writes the whole layout atomically; `done` learns how it went, perhaps at once. On
    // failure the old file is unchanged.
    virtual void save(const Layout& items, Completion done);
    // save(), waiting for the writer to write it: for tools and commands.
    atomic_file::WriteResult saveAndWait(const Layout& items);
    // The saved layout; empty when there is none or it cannot be used (then set aside),
    // and empty when it could not be read (then left in place and protected from saves).
    virtual Layout loadLayout();

    // Empty when the file is missing or damaged; a damaged memory is not set aside.
    virtual LayoutReconciler::MissingApps loadMissingApps() const;
    // Writes the memory atomically, or deletes the file when the memory is empty (a
    // missing file to delete counts as done). It is written only when the last write of
    // the layout handed over before it succeeded; on failure the old file is unchanged.
    void saveMissingApps(const LayoutReconciler::MissingApps& missing, Completion done) const;
    atomic_file::WriteResult saveMissingAppsAndWait(const LayoutReconciler::MissingApps& missing) const;

private:
    std::string layoutFileName() const;
    // Sets the unusable layout file aside; false when it could be neither moved nor copied.
    bool setDamagedLayoutAside();

    Options m_options;
    // The writer of the options, or one that writes at once; shared between copies.
    std::shared_ptr<FileWriter> m_ownWriter;
    FileWriter* m_writer = nullptr;
    // The unusable layout file is still in place: saving would destroy it.
    bool m_damagedLayoutInPlace = false;
    // The layout file could not be read: what it holds is unknown, so it is not replaced.
    bool m_unreadLayoutInPlace = false;
};
