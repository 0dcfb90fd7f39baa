#pragma once

#include <QObject>

#include <memory>
#include <string>

class QWidget;

// A benchmark aid. When $TILEWARDEN_FRAME_TRACE names a file, events and the frames
// drawn after each of them are appended to it, one per line: a name, the wall-clock time
// in microseconds since 1970 and the CPU time the process has used so far, also in
// microseconds ("hotkey 1718000000123456 402113", "painted 1718000000133456 409876").
// Two frames are traced after each event, and after the start: "frame", the window's
// first frame whatever it shows, and "painted", the first frame in which the launcher's
// content is drawn. They differ where a frame draws none of it, as the fade the
// launcher paints itself does at its start on Wayland. Nothing happens without the
// variable.
class FrameTrace final : public QObject {
public:
    // Nothing when the variable is not set.
    static std::unique_ptr<FrameTrace> fromEnvironment();

    // Watches the frames of `window`, whichever of its widgets paints.
    void watch(QWidget* window);
    // Writes the event and arms the trace for the next frame.
    void mark(const char* event);

private:
    explicit FrameTrace(std::string path);
    bool eventFilter(QObject* watched, QEvent* event) override;
    void write(const char* event) const;

    std::string m_path;
    QWidget* m_window = nullptr;
    bool m_armed = true; // the first frame of the run counts
    bool m_frameArmed = true;
    bool m_delivering = false; // a frame's event, handed on by this
    bool m_paintSeen = false;  // while it was
};
