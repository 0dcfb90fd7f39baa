#pragma once

class QDialog;
class QWidget;

namespace about_box {

// The about window: the program's icon, name and version, what it is in one line, its
// licence and its home page, in the interface language, with a Close button (Escape closes
// it too). Wide enough for its title to show whole. Not yet shown; deletes itself on close.
QDialog* make(QWidget* parent = nullptr);

} // namespace about_box
