// The program's network module: what the program finds here when it loads the module.
#include "platform/network/QtFeedDownload.h"

extern "C" __attribute__((visibility("default"))) FeedDownload* tilewarden_make_feed_download()
{
    return makeQtFeedDownload().release();
}
