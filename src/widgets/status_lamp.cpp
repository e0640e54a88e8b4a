#include "widgets/status_lamp.h"

namespace tessaro {

QPixmap LampPicture(int) {
    return {};
}

}  // namespace tessaro
