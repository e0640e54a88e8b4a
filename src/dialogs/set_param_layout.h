#pragma once

#include <span>

#include "model/meter_profile.h"

class QWidget;

// The layout of the Set Parameters form (form 312) for both models: one row per control in tab
// order, in dialog units, with the models each row is shown for.
namespace tessaro::set_param_form {

enum class Kind {
    Frame,
    Label,
    RightLabel,
    CentredText,
    Edit,
    ReadOnlyEdit,
    ComboEdit,
    ComboList,
    Radio,
    Button,
    DefaultButton
};

// The models a row is shown for, one bit per quantity measured.
[[nodiscard]] constexpr unsigned ShownBit(MeterQuantity quantity) {
    return 1u << static_cast<unsigned>(quantity);
}
enum Shown : unsigned {
    kSound = ShownBit(MeterQuantity::SoundLevel),
    kLight = ShownBit(MeterQuantity::Illuminance),
    kBoth = kSound | kLight,
};

struct FormRow {
    Kind kind;
    int id;  // 0: a control without an identifier
    const char* text;
    // A control's accessible name where its text is not one; for a label, which is named by
    // the text it shows, the role of that text (its accessible description).
    const char* name;
    int x, y, cx, cy;
    unsigned shown;
};

inline constexpr int kFormWidth = 283;
inline constexpr int kFormHeight = 222;
// A drop-down's closed height; its table height is the list's.
inline constexpr int kEditHeight = 13;

// The rows in tab order.
[[nodiscard]] std::span<const FormRow> Rows();

// The rows' bits for the model of `profile`; none for an unknown model.
[[nodiscard]] unsigned ShownFor(const MeterProfile* profile);

// A group box without a caption, drawn as an etched frame.
[[nodiscard]] QWidget* NewGroupFrame(QWidget* parent);

}  // namespace tessaro::set_param_form
