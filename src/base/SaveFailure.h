#pragma once

#include <cerrno>

// Why a file of ours could not be written, in the few kinds a user can do something
// about: make room, remount, give the folder back, check the disk.
enum class SaveFailure {
    noSpace,
    readOnly,   // the file system is mounted read-only
    permission, // the folder or the file is not ours to write
    ioError,
    other,
};

// The kind of a failed write from the errno it ended with; `other` without one.
inline SaveFailure saveFailureOf(int systemError)
{
    switch (systemError) {
    case ENOSPC:
    case EDQUOT:
    case EFBIG: // a limit on the size of files: no room for this one, fixed alike
        return SaveFailure::noSpace;
    case EROFS:
        return SaveFailure::readOnly;
    case EACCES:
    case EPERM:
        return SaveFailure::permission;
    case EIO:
        return SaveFailure::ioError;
    default:
        return SaveFailure::other;
    }
}
