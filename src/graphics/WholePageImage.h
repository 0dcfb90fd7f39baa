#pragma once

#include <QImage>
#include <QSize>

// A picture of a large size made in memory the kernel may back with huge pages (2 MiB
// each) where that costs no more than a few pages of 4 KiB: a half-screen picture at
// 1920x1080 fits one huge page, taken with one page fault instead of about five hundred.
// On a virtual machine that was several milliseconds for each picture a start makes.
// Elsewhere, and where the kernel gives no huge pages, an ordinary picture.
namespace whole_page_image {

QImage make(QSize size, QImage::Format format);

} // namespace whole_page_image
