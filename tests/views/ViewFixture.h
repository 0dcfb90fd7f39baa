#pragma once

#include "support/ModelFixture.h"
#include "views/LauncherRootView.h"

#include <QImage>
#include <QPoint>
#include <QPointF>

#include <memory>
#include <string>
#include <vector>

class QWidget;

// Makes sure one QApplication exists, on the offscreen platform with a 1920 × 1080 screen
// unless the environment chose another, with a private runtime folder.
void ensureApplication();

// Where screenshots for a person to look at are written (created on demand).
std::string artifactPath(const std::string& fileName);

// A launcher model on fakes (see ModelFixture) with the real root view on top, on a
// stepped animation clock. Icons are plain squares of one colour per application, so a
// pixel tells which application is drawn where.
// Whether two colours match channel by channel within `tolerance`.
bool near(QRgb a, QRgb b, int tolerance = 2);
// The pixel of `image` that holds the point `at`.
QRgb pixel(const QImage& image, QPointF at);

class ViewFixture : public ModelFixture {
protected:
    ViewFixture();
    ~ViewFixture() override;

    // `count` applications named App00, App01, …
    void installApps(int count);
    // Creates the view at the given size, shown and presented, the language step done.
    LauncherRootView& makeView(double width = 1920, double height = 1080);
    LauncherRootView& view() { return *m_view; }
    // Ends the view, as a program ends, before the next makeView().
    void closeView() { m_view.reset(); }

    // Runs pending model changes and the event loop's posted work, without moving time.
    void sync();
    // Moves the animation clock on and draws a frame.
    void advanceAnimations(double seconds);
    // Lets every running animation finish.
    void finishAnimations() { advanceAnimations(30); }
    QImage render();
    QWidget* grid();

    // The colour of an application's icon.
    static QRgb colorOf(const std::string& path);
    static std::string appPath(int index);
    // Where the icon of the item in `slot` of the shown page is centred.
    QPointF iconCenter(long long slot);

    void press(QPointF at);
    void moveTo(QPointF at);
    void release(QPointF at);

    double clock = 100;

private:
    std::unique_ptr<LauncherRootView> m_view;
};
