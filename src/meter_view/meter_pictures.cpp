/*
 * Reads the panel's pictures from the Qt resources at construction and hands out references to
 * them afterwards. One table pairs each resource number with a path and the size that the geometry
 * constants expect, and each picture is checked against it on loading. Faces are kept one per
 * meter profile and looked up by device type.
 */
#include "meter_view/meter_pictures.h"

#include <QColor>
#include <QString>

#include "meter_view/panel_geometry.h"
#include "model/meter_profile.h"

namespace tessaro {

namespace {

struct PictureFile {
    int id;
    const char* path;
    int width;
    int height;
};

constexpr PictureFile kFiles[] = {
    {MeterPictures::kTile, ":/meter_view/panel_tile_153.png", kTileWidth, kTileHeight},
    {MeterPictures::kSoundFace, ":/meter_view/meter_face_sound_328.png", kFaceWidth, kFaceHeight},
    {MeterPictures::kLightFace, ":/meter_view/meter_face_light_329.png", kFaceWidth, kFaceHeight},
    {MeterPictures::kClockDigits, ":/meter_view/clock_digits_335.png", kSmallStripWidth,
     kSmallDigitHeight},
    {MeterPictures::kReadingDigits, ":/meter_view/reading_digits_336.png", kLargeStripWidth,
     kLargeDigitHeight},
};

}  // namespace

QImage MeterPictures::Load(int resourceId) {
    for (const PictureFile& file : kFiles) {
        if (file.id != resourceId)
            continue;
        QImage image(QString::fromLatin1(file.path));
        if (image.width() != file.width || image.height() != file.height) {
            // Never expected in a proper build; keeps the geometry intact if it happens.
            image = QImage(file.width, file.height, QImage::Format_RGB32);
            image.fill(QColor(kLcdRed, kLcdGreen, kLcdBlue));
        }
        // The drawing code reads scan lines as 32-bit words, so a PNG decoded to another depth has
        // to be converted here.
        return image.convertToFormat(QImage::Format_RGB32);
    }
    return {};
}

MeterPictures::MeterPictures()
    : tile_(Load(kTile)), clockDigits_(Load(kClockDigits)), readingDigits_(Load(kReadingDigits)) {
    for (const MeterProfile* profile : MeterProfiles())
        faces_.emplace_back(profile->facePicture, Load(profile->facePicture));
}

const QImage& MeterPictures::Face(std::int32_t deviceType) const {
    // An unknown type takes the light meter's profile, so the search below still has a picture
    // number.
    const int id = MeterProfileOr(deviceType, kLightMeter).facePicture;
    for (const auto& [faceId, image] : faces_) {
        if (faceId == id)
            return image;
    }
    // Needs at least one profile: back() on an empty list is undefined.
    return faces_.back().second;
}

}  // namespace tessaro
