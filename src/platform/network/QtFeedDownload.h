#pragma once

#include "platform/FeedDownload.h"

#include <memory>

// Downloads with Qt Network. Linked into the program's network module only (see
// NetworkModule.cpp), and into tests.
std::unique_ptr<FeedDownload> makeQtFeedDownload();
