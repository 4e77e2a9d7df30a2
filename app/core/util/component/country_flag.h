#pragma once

#include <QPixmap>
#include <QWidget>

class QPainter;

enum class FlagCode { germany, unitedKingdom, romania };

// A national flag at 4:3, drawn as shapes at whatever resolution it is painted, so it stays
// sharp at any device pixel ratio. The widget centres the flag in its box.
class CountryFlag : public QWidget {
    Q_OBJECT
public:
    static constexpr double kAspectRatio = 4.0 / 3.0;

    explicit CountryFlag(FlagCode code, const QSize& size = {35, 25}, QWidget* parent = nullptr);

    FlagCode code() const { return m_code; }
    // Paints the flag of |code| filling |area|.
    static void paint(QPainter& painter, const QRectF& area, FlagCode code);
    // The flag drawn at |logicalSize| for a screen of |devicePixelRatio|.
    static QPixmap pixmap(FlagCode code, const QSize& logicalSize, qreal devicePixelRatio);
    // The largest 4:3 area centred in |box|.
    static QRectF flagArea(const QRectF& box);

    QSize sizeHint() const override { return m_size; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    FlagCode m_code;
    QSize m_size;
};
