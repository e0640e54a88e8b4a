// A build without Qt's SVG module writes no SVG; WriteTrendPicture says why.
#include "render/record_pictures.h"

namespace tessaro {

QByteArray TrendSvg(const TrendPicture&) {
    return {};
}

}  // namespace tessaro
