#pragma once

#include <QColor>

// The toolkit's standard palette colours the screens use.
namespace AppColors {
inline const QColor blue{0xFF2196F3u};
inline const QColor grey{0xFF9E9E9Eu};
inline const QColor deepPurple{0xFF673AB7u};
inline const QColor white{0xFFFFFFFFu};
inline const QColor black{0xFF000000u};
inline const QColor disabledFill{0xFFCBCBCBu};
inline const QColor disabledLabel{0xFFB7C4CBu};
inline const QColor focusRing{0xFF0D47A1u};
// Notices: the kit's dark fill, a failure's red (white text on it 6.5:1) and a success's green
// mark.
inline const QColor noticeFill{0xFF323232u};
inline const QColor failureFill{0xFFC62828u};
inline const QColor successMark{0xFF81C784u};
// QColor(QRgb) drops the alpha; the barrier must stay translucent.
inline const QColor barrier = QColor::fromRgba(0x8A000000u);
} // namespace AppColors
